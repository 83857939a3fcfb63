// SPDX-License-Identifier: MIT
#include "ui/device_tool_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>

#include <numeric>
#include <utility>

#include "inventory/details_query.h"
#include "inventory/device_formats.h"
#include "inventory/discovery.h"
#include "inventory/network_update.h"
#include "inventory/no_device_notice.h"
#include "inventory/protocol_toggle.h"
#include "inventory/refresh_list.h"
#include "inventory/settings_fields.h"
#include "inventory/web_address.h"
#include "ui/about_dlg.h"
#include "ui/device_list_box.h"
#include "ui/device_list_file.h"
#include "ui/details_run.h"
#include "ui/device_row_tooltip.h"
#include "ui/device_table_model.h"
#include "ui/device_table_window.h"
#include "ui/dialog_font.h"
#include "ui/dialog_units.h"
#include "ui/empty_list_notice.h"
#include "ui/help_key.h"
#include "ui/ip_address_entry.h"
#include "ui/main_window_layout.h"
#include "ui/message_box.h"
#include "ui/rows_clipboard.h"
#include "ui/settings_warning.h"

namespace veltrane::ui {

namespace {

// The item added to the window's menu, and the system command it sends.
constexpr char kAboutMenuItem[] = "About Pellion";
constexpr unsigned kAboutCommand = 16;
// The low four bits of a system command belong to the platform.
constexpr unsigned kSystemCommandMask = 0xFFF0;
constexpr std::chrono::milliseconds kRepaintInterval{40};

// The context menu's copy items for one device, in menu order.
struct CopyItem {
  const char* text;
  std::string veltrane::DeviceRow::*field;
};
constexpr std::array<CopyItem, 4> kCopyItems{{
    {"Copy name", &veltrane::DeviceRow::name},
    {"Copy IP address", &veltrane::DeviceRow::ip},
    {"Copy MAC address", &veltrane::DeviceRow::mac},
    {"Copy web address", &veltrane::DeviceRow::webUrl},
}};
// Before the address the desktop could not open, which stands on a line of its own to be
// copied.
constexpr char kWebPageNotOpened[] =
    "The desktop has no program to open the device's web page. Open this address in a web "
    "browser:\n\n";
constexpr char kCopyAllItem[] = "Copy all devices";
constexpr char kSaveListItem[] = "Save list as…";

// Keys that press a button: the button's own click runs, so its rules hold (a disabled button
// does nothing).
struct KeyPress {
  QKeyCombination key;
  ControlId button;
};
constexpr std::array<KeyPress, 2> kButtonKeys{{
    {Qt::Key_F5, ControlId::RefreshListButton},
    {Qt::CTRL | Qt::Key_Q, ControlId::QuitButton},
}};

bool IsEnterKey(const QKeyEvent& key) {
  // Alt+Enter is a system key, not the Enter the rule is about.
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         !(key.modifiers() & Qt::AltModifier);
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A box waits for the user, who gets the ordinary cursor while it is open, also in the middle
// of an operation.
class OrdinaryCursor {
 public:
  explicit OrdinaryCursor(bool busy) : busy_(busy) {
    if (busy_) QGuiApplication::restoreOverrideCursor();
  }
  ~OrdinaryCursor() {
    if (busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  OrdinaryCursor(const OrdinaryCursor&) = delete;
  OrdinaryCursor& operator=(const OrdinaryCursor&) = delete;

 private:
  bool busy_;
};

// Plain text for any program the user pastes into.
void CopyToClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(FromUtf8(text)); }

QIcon ProgramIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/veltrane-16.png"));
  icon.addFile(QStringLiteral(":/icons/veltrane-32.png"));
  return icon;
}

}  // namespace

// Each button's click and Enter on it run the same operation.
const std::array<CDeviceToolDlg::ButtonAction, 5> CDeviceToolDlg::kButtonActions{{
    {ControlId::RefreshListButton, &CDeviceToolDlg::OnRefreshList},
    {ControlId::AccessViaWebButton, &CDeviceToolDlg::OnAccessViaWeb},
    {ControlId::ApplyButton, &CDeviceToolDlg::OnApply},
    {ControlId::AboutButton, &CDeviceToolDlg::OnAbout},
    {ControlId::QuitButton, &CDeviceToolDlg::OnQuit},
}};

CDeviceToolDlg::CDeviceToolDlg(veltrane::SocketLayer& sockets, QWidget* parent)
    : QDialog(parent), devices_(*this), tool_{sockets, *this, devices_} {
  // A top-level window of its own, not a dialog: listed by task bars, transient for nothing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  setWindowIcon(ProgramIcon());
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.ToPixels(kMainWindowSize));

  controls_ = BuildControls(*this, kMainWindowLayout, units);
  deviceList_ = static_cast<DeviceListBox*>(Control(ControlId::DeviceList));
  protocolCombo_ = static_cast<QComboBox*>(Control(ControlId::ProtocolCombo));
  for (const auto& protocol : veltrane::kProtocols) {
    protocolCombo_->addItem(QString::fromUtf8(protocol.choice));
  }
  protocolCombo_->setCurrentIndex(-1);

  for (const ButtonAction& action : kButtonActions) {
    connect(static_cast<QPushButton*>(Control(action.button)), &QPushButton::clicked, this,
            action.run);
  }
  connect(deviceList_, &QListWidget::itemSelectionChanged, this,
          &CDeviceToolDlg::OnSelchangeDeviceList);
  deviceList_->SetRowToolTips([this](int row) {
    return DeviceRowToolTip(DeviceRowText(row));
  });
  // Only the user's choice raises activated; the program's SetProtocolChoice does not.
  connect(protocolCombo_, &QComboBox::activated, this, &CDeviceToolDlg::OnSelchangeProtocol);
  qApp->installEventFilter(this);
  SetUpListActions();
  new HelpKey(*this);

  RunDeviceOperation(veltrane::RefreshList);
  Control(ControlId::RefreshListButton)->setFocus();
}

CDeviceToolDlg::~CDeviceToolDlg() {
  qApp->removeEventFilter(this);
  // The table reads the list, which goes before the window's children do.
  delete table_;
}

QWidget* CDeviceToolDlg::Control(ControlId id) const { return controls_.at(id); }

void CDeviceToolDlg::AppendDeviceRow(std::string_view text) {
  // While the devices answer, rows come in bursts, and are added when the window's events
  // run, the socket received from meanwhile: adding a few hundred rows to a long list takes
  // a millisecond, which would leave replies unread between two of them. Otherwise rows come
  // one at a time, added at once.
  if (waitingForDevices_ && rowsToAdd_.isEmpty()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          AddWaitingRows();
          SyncTable();
          // The events that add the rows paint them, the window shown or not yet.
          lastRepaint_ = tool_.sockets.Now();
        },
        Qt::QueuedConnection);
  }
  rowsToAdd_.append(FromUtf8(text));
  if (!waitingForDevices_) AddWaitingRows();
}

void CDeviceToolDlg::AddWaitingRows() {
  if (rowsToAdd_.isEmpty()) return;
  deviceList_->addItems(rowsToAdd_);
  rowsToAdd_.clear();
}

void CDeviceToolDlg::DeleteDeviceRow(int index) {
  AddWaitingRows();
  // The table's rows go before the records they show.
  if (table_ != nullptr) table_->Model().Clear();
  const QSignalBlocker programChange(deviceList_);
  delete deviceList_->takeItem(index);
}

int CDeviceToolDlg::SelectedDeviceRow() const {
  const QList<QListWidgetItem*> selected = deviceList_->selectedItems();
  return selected.isEmpty() ? -1 : deviceList_->row(selected.first());
}

void CDeviceToolDlg::SelectDeviceRow(int index) {
  // The program's selection replaces one the user made while an operation ran.
  selectionQueryDropped_ = false;
  AddWaitingRows();
  const QSignalBlocker programChange(deviceList_);
  deviceList_->setCurrentRow(index);
  if (QListWidgetItem* row = deviceList_->item(index)) {
    deviceList_->LayOutEveryRow();
    deviceList_->scrollToItem(row);
  }
}

void CDeviceToolDlg::SetFieldText(ControlId field, std::string_view text) {
  QWidget* control = Control(field);
  if (auto* entry = qobject_cast<IpAddressEntry*>(control)) {
    entry->SetAddress(FromUtf8(text));
  } else {
    static_cast<QLabel*>(control)->setText(FromUtf8(text));
  }
}

std::string CDeviceToolDlg::ReadEntryText(ControlId entry) const {
  return static_cast<IpAddressEntry*>(Control(entry))->Address().toStdString();
}

bool CDeviceToolDlg::EntryEdited(ControlId entry) const {
  return static_cast<IpAddressEntry*>(Control(entry))->Edited();
}

int CDeviceToolDlg::ProtocolChoice() const { return protocolCombo_->currentIndex(); }

void CDeviceToolDlg::SetProtocolChoice(int index) {
  protocolCombo_->setCurrentIndex(index);
  protocolChosen_ = false;
}

void CDeviceToolDlg::EnableControl(ControlId control, bool enabled) {
  Control(control)->setEnabled(enabled);
}

void CDeviceToolDlg::RepaintNow() {
  // Painting the list takes milliseconds, and a burst of replies from many devices would
  // spend discovery's listening time on it: rows that come within one frame are painted
  // together, by the next call or as soon as the window's events run again. While the
  // window waits for devices its events run where the wait lets them (at a burst's end, and
  // about once a frame during a long one, the socket received from meanwhile), and the rows
  // are left to them: a paint here, between two replies, leaves the socket unread for as
  // long. Only replies that keep the wait from ever running the events get a paint here.
  const veltrane::MonotonicTime now = tool_.sockets.Now();
  if (lastRepaint_ && now - *lastRepaint_ < kRepaintInterval) return;
  lastRepaint_ = now;
  AddWaitingRows();
  SyncTable();
  deviceList_->doItemsLayout();  // the first rows added since, which the list would lay out later
  QEvent paintWaiting(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(this, &paintWaiting);
}

bool CDeviceToolDlg::ConfirmSettings(const std::vector<std::string>& findings) {
  const OrdinaryCursor cursor(waitingForDevices_);
  return AskToApplyAnyway(this, findings);
}

void CDeviceToolDlg::ShowMessage(std::string_view text) {
  const OrdinaryCursor cursor(waitingForDevices_);
  // Before the window is first shown the box comes up on its own.
  ShowToolMessage(isVisible() ? this : nullptr, FromUtf8(text));
}

void CDeviceToolDlg::done(int result) {
  if (operationRunning_) {
    endRequested_ = result;
    if (table_ != nullptr) table_->StopBetweenDevices();
    return;
  }
  QDialog::done(result);
}

bool CDeviceToolDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !IsEnterKey(*static_cast<QKeyEvent*>(event))) {
    return false;
  }
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus != watched || focus->window() != this) return false;
  // The operation's runner gives the focus back to the button afterwards.
  for (const ButtonAction& action : kButtonActions) {
    if (Control(action.button) == focus) {
      (this->*action.run)();
      break;
    }
  }
  return true;
}

void CDeviceToolDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  AddDeviceItems(menu, DeviceRowAt(*event));
  const QAction* about = menu.addAction(QString::fromUtf8(kAboutMenuItem));
  if (menu.exec(event->globalPos()) == about) OnSysCommand(kAboutCommand);
}

bool CDeviceToolDlg::RunOperation(const std::function<void()>& steps) {
  // Operations wait inside events they start (pauses, message boxes, the About box), where
  // everything but user input is still delivered; one run inside another would free the
  // records the outer one works on.
  if (operationRunning_) return false;
  const QPointer<QWidget> focus = focusWidget();
  operationRunning_ = true;
  steps();
  operationRunning_ = false;
  if (focus) focus->setFocus();
  if (endRequested_) {
    done(*std::exchange(endRequested_, std::nullopt));
  } else if (std::exchange(selectionQueryDropped_, false)) {
    OnSelchangeDeviceList();
  }
  return true;
}

template <typename Outcome>
bool CDeviceToolDlg::RunDeviceOperation(Outcome (*operation)(veltrane::ToolContext&)) {
  return RunOperation([this, operation] {
    waitingForDevices_ = true;
    // The first rows are painted when their burst stops, with the list emptied and the
    // controls disabled, in one paint.
    lastRepaint_ = tool_.sockets.Now();
    UpdateEmptyListNotice();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    operation(tool_);
    AddWaitingRows();
    SyncTable();
    QGuiApplication::restoreOverrideCursor();
    waitingForDevices_ = false;
    UpdateEmptyListNotice();
  });
}

void CDeviceToolDlg::OnRefreshList() { RunDeviceOperation(veltrane::RefreshList); }

void CDeviceToolDlg::OnAccessViaWeb() {
  RunOperation([this] {
    const veltrane::DeviceRecord* device = devices_.SelectedRecord();
    if (device == nullptr) return;
    const auto address = veltrane::WebPageAddress(*device);
    if (!address) return ShowMessage(veltrane::NoWebAddressMessage(*device));
    // A desktop with no browser opens nothing: the user gets the address to open it themselves.
    if (!QDesktopServices::openUrl(QUrl(FromUtf8(*address), QUrl::StrictMode))) {
      ShowMessage(kWebPageNotOpened + *address);
    }
  });
}

void CDeviceToolDlg::OnApply() { RunDeviceOperation(veltrane::OnApply); }

void CDeviceToolDlg::OnAbout() {
  RunOperation([this] {
    CAboutDlg about(this);
    about.exec();
  });
}

// Ends the window the way OK does; Esc and the close box end it the way Cancel does.
void CDeviceToolDlg::OnQuit() { accept(); }

// The selection itself has moved when its query is dropped (a screen reader can select a row
// while an operation runs), so the query follows once that operation is over.
void CDeviceToolDlg::OnSelchangeDeviceList() {
  if (!RunDeviceOperation(veltrane::QueryDeviceDetails)) selectionQueryDropped_ = true;
}

void CDeviceToolDlg::OnSelchangeProtocol() {
  protocolChosen_ = true;
  veltrane::OnSelchangeProtocol(*this);
}

// Move, minimise and close belong to the window manager; only our own item arrives here.
void CDeviceToolDlg::OnSysCommand(unsigned command) {
  if ((command & kSystemCommandMask) == kAboutCommand) OnAbout();
}

void CDeviceToolDlg::SetUpListActions() {
  emptyListNotice_ = new EmptyListNotice(*deviceList_);
  for (const KeyPress& press : kButtonKeys) {
    connect(new QShortcut(QKeySequence(press.key), this), &QShortcut::activated,
            static_cast<QPushButton*>(Control(press.button)), &QPushButton::click);
  }
  new QShortcut(QKeySequence::Copy, deviceList_, this, &CDeviceToolDlg::CopySelectedDevice,
                Qt::WidgetShortcut);
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this, this, &CDeviceToolDlg::OpenDeviceTable);
  // The first click of a double-click selects the row and shows its details, which enables
  // "Access via web"; the double-click then presses it.
  connect(deviceList_, &QListWidget::itemDoubleClicked,
          static_cast<QPushButton*>(Control(ControlId::AccessViaWebButton)), &QPushButton::click);
}

veltrane::RowSource CDeviceToolDlg::DeviceRows() const { return veltrane::RowsOf(devices_, tool_.sockets.Interfaces()); }

veltrane::DeviceRow CDeviceToolDlg::DeviceRowText(int row) const {
  return veltrane::DeviceRowAt(devices_, static_cast<std::size_t>(row), tool_.sockets.Interfaces());
}

int CDeviceToolDlg::DeviceRowAt(const QContextMenuEvent& event) const {
  if (event.reason() == QContextMenuEvent::Keyboard) {
    return deviceList_->hasFocus() ? SelectedDeviceRow() : -1;
  }
  const QPoint at = deviceList_->viewport()->mapFromGlobal(event.globalPos());
  if (!deviceList_->viewport()->rect().contains(at)) return -1;
  const QListWidgetItem* row = deviceList_->itemAt(at);
  return row != nullptr ? deviceList_->row(row) : -1;
}

void CDeviceToolDlg::AddDeviceItems(QMenu& menu, int row) {
  if (row < 0) return;
  const veltrane::DeviceRow device = DeviceRowText(row);
  const auto addCopy = [&](const char* text, const std::string& copied) {
    QAction* item = menu.addAction(QString::fromUtf8(text));
    item->setEnabled(!copied.empty());
    connect(item, &QAction::triggered, this, [copied] { CopyToClipboard(copied); });
  };
  for (const CopyItem& copy : kCopyItems) addCopy(copy.text, device.*copy.field);
  // Every row is turned into text only when asked for: thousands of them take a moment.
  connect(menu.addAction(QString::fromUtf8(kCopyAllItem)), &QAction::triggered, this,
          [this] { CopyRowsToClipboard(DeviceRows()); });
  menu.addSeparator();
  connect(menu.addAction(QString::fromUtf8(kSaveListItem)), &QAction::triggered, this,
          &CDeviceToolDlg::SaveDeviceList);
  connect(menu.addAction(tr("Save list with details as…")), &QAction::triggered, this,
          &CDeviceToolDlg::SaveDeviceListWithDetails);
  menu.addSeparator();
  QAction* table = menu.addAction(tr("Device table…"));
  table->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(table, &QAction::triggered, this, &CDeviceToolDlg::OpenDeviceTable);
  menu.addSeparator();
}

void CDeviceToolDlg::CopySelectedDevice() {
  const int row = SelectedDeviceRow();
  if (row < 0) return;
  CopyToClipboard(veltrane::DeviceAsTabSeparatedLine(DeviceRowText(row)));
}

void CDeviceToolDlg::SaveDeviceList() {
  // The file dialog waits for the user; no operation may start and change the list meanwhile.
  RunOperation([this] {
    const std::optional<DeviceListTarget> target = ChooseDeviceListFile(*this);
    if (!target) return;
    SaveDeviceListTo(*this, *target, DeviceRows());
  });
}

void CDeviceToolDlg::SaveDeviceListWithDetails() {
  RunBatch([this] {
    const std::optional<DeviceListTarget> target = ChooseDeviceListFile(*this);
    if (!target) return;
    std::vector<std::size_t> indexes(devices_.size());
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    QProgressDialog progress(tr("Asking each device for its details…"), tr("Cancel"), 0,
                             static_cast<int>(indexes.size()), this);
    progress.setObjectName(QStringLiteral("detailsProgress"));
    progress.setAccessibleName(tr("Devices asked for their details"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    std::vector<veltrane::DeviceRow> rows;
    rows.reserve(indexes.size());
    const DetailsRunEnd end = RunDetails(
        tool_, indexes, [&rows](std::size_t, veltrane::DeviceRow row) { rows.push_back(std::move(row)); },
        [&](std::size_t asked) {
          progress.setValue(static_cast<int>(asked));
          return !progress.wasCanceled() && !endRequested_;
        });
    if (end.stopped) return;
    progress.setValue(progress.maximum());
    veltrane::RowSource source = veltrane::RowsOf(rows);
    source.detailed = true;
    SaveDeviceListTo(*this, *target, source);
  });
}

bool CDeviceToolDlg::RunBatch(const std::function<void()>& steps) {
  return RunOperation([this, &steps] {
    std::vector<std::pair<QWidget*, bool>> buttons;
    for (const ButtonAction& action : kButtonActions) {
      QWidget* button = Control(action.button);
      buttons.emplace_back(button, button->isEnabled());
      button->setEnabled(false);
    }
    steps();
    for (const auto& [button, enabled] : buttons) button->setEnabled(enabled);
  });
}

void CDeviceToolDlg::SyncTable() {
  if (table_ != nullptr) table_->Model().Sync();
}

void CDeviceToolDlg::OpenDeviceTable() {
  if (table_ == nullptr) {
    table_ = new DeviceTableWindow(tool_, [this](const std::function<void()>& steps) { return RunBatch(steps); },
                                   this);
  }
  table_->show();
  table_->raise();
  table_->activateWindow();
}

void CDeviceToolDlg::UpdateEmptyListNotice() {
  if (waitingForDevices_ || deviceList_->count() > 0) {
    emptyListNotice_->Show({});
    return;
  }
  const std::string notice = veltrane::DiscoveryEndNotice(
      devices_.Discovered(), veltrane::AskedInterfaceNames(tool_.sockets.Interfaces()),
      veltrane::kDiscoveryWait.span());
  emptyListNotice_->Show(FromUtf8(notice));
}

}  // namespace veltrane::ui
