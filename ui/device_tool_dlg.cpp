// SPDX-License-Identifier: MIT
#include "ui/device_tool_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include "inventory/details_query.h"
#include "inventory/network_update.h"
#include "inventory/protocol_toggle.h"
#include "inventory/refresh_list.h"
#include "inventory/web_address.h"
#include "ui/about_dlg.h"
#include "ui/device_list_box.h"
#include "ui/device_row_tooltip.h"
#include "ui/dialog_font.h"
#include "ui/dialog_units.h"
#include "ui/ip_address_entry.h"
#include "ui/main_window_layout.h"
#include "ui/message_box.h"

using veltrane::ControlId;

namespace {

// The item added to the window's menu, and the system command it sends.
constexpr char kAboutMenuItem[] = "About Pellion";
constexpr unsigned kAboutCommand = 16;
// The low four bits of a system command belong to the platform.
constexpr unsigned kSystemCommandMask = 0xFFF0;
constexpr std::chrono::milliseconds kRepaintInterval{40};

bool IsEnterKey(const QKeyEvent& key) {
  // Alt+Enter is a system key, not the Enter the rule is about.
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         !(key.modifiers() & Qt::AltModifier);
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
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
  for (const char* item : kProtocolItems) protocolCombo_->addItem(QString::fromUtf8(item));
  protocolCombo_->setCurrentIndex(-1);

  for (const ButtonAction& action : kButtonActions) {
    connect(static_cast<QPushButton*>(Control(action.button)), &QPushButton::clicked, this,
            action.run);
  }
  connect(deviceList_, &QListWidget::itemSelectionChanged, this,
          &CDeviceToolDlg::OnSelchangeDeviceList);
  deviceList_->SetRowToolTips([this](int row) {
    return DeviceRowToolTip(veltrane::DeviceRowAt(devices_, static_cast<std::size_t>(row), tool_.sockets.Interfaces()));
  });
  // Only the user's choice raises activated; the program's SetProtocolChoice does not.
  connect(protocolCombo_, &QComboBox::activated, this, &CDeviceToolDlg::OnSelchangeProtocol);
  qApp->installEventFilter(this);

  RunOperation(veltrane::RefreshList);
  Control(ControlId::RefreshListButton)->setFocus();
}

CDeviceToolDlg::~CDeviceToolDlg() { qApp->removeEventFilter(this); }

QWidget* CDeviceToolDlg::Control(ControlId id) const { return controls_.at(static_cast<int>(id)); }

void CDeviceToolDlg::AppendDeviceRow(std::string_view text) {
  deviceList_->addItem(FromUtf8(text));
}

void CDeviceToolDlg::DeleteDeviceRow(int index) {
  const QSignalBlocker programChange(deviceList_);
  delete deviceList_->takeItem(index);
}

int CDeviceToolDlg::SelectedDeviceRow() const {
  const QList<QListWidgetItem*> selected = deviceList_->selectedItems();
  return selected.isEmpty() ? -1 : deviceList_->row(selected.first());
}

void CDeviceToolDlg::SelectDeviceRow(int index) {
  const QSignalBlocker programChange(deviceList_);
  deviceList_->setCurrentRow(index);
  if (QListWidgetItem* row = deviceList_->item(index)) deviceList_->scrollToItem(row);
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
  return static_cast<IpAddressEntry*>(Control(entry))->isModified();
}

int CDeviceToolDlg::ProtocolChoice() const { return protocolCombo_->currentIndex(); }

void CDeviceToolDlg::SetProtocolChoice(int index) { protocolCombo_->setCurrentIndex(index); }

void CDeviceToolDlg::EnableControl(ControlId control, bool enabled) {
  Control(control)->setEnabled(enabled);
}

void CDeviceToolDlg::RepaintNow() {
  // Painting the list takes milliseconds, and a burst of replies from many devices would
  // spend discovery's listening time on it: rows that come within one frame are painted
  // together, by the next call or as soon as the window's events run again.
  const veltrane::MonotonicTime now = tool_.sockets.Now();
  if (lastRepaint_ && now - *lastRepaint_ < kRepaintInterval) return;
  lastRepaint_ = now;
  deviceList_->doItemsLayout();  // rows added since, which the list would lay out later
  QEvent paintWaiting(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(this, &paintWaiting);
}

void CDeviceToolDlg::ShowMessage(std::string_view text) {
  // The box waits for the user, so it gets the ordinary cursor.
  if (operationRunning_) QGuiApplication::restoreOverrideCursor();
  // Before the window is first shown the box comes up on its own.
  ShowToolMessage(isVisible() ? this : nullptr, FromUtf8(text));
  if (operationRunning_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

bool CDeviceToolDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !IsEnterKey(*static_cast<QKeyEvent*>(event))) {
    return false;
  }
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus != watched || focus->window() != this) return false;
  for (const ButtonAction& action : kButtonActions) {
    if (Control(action.button) == focus) {
      (this->*action.run)();
      break;
    }
  }
  // Whatever the operation did with the focus meanwhile, it goes back where Enter was pressed.
  focus->setFocus();
  return true;
}

void CDeviceToolDlg::closeEvent(QCloseEvent* event) {
  if (operationRunning_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CDeviceToolDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QAction* about = menu.addAction(QString::fromUtf8(kAboutMenuItem));
  if (menu.exec(event->globalPos()) == about) OnSysCommand(kAboutCommand);
}

void CDeviceToolDlg::RunOperation(void (*operation)(veltrane::ToolContext&)) {
  operationRunning_ = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  operation(tool_);
  QGuiApplication::restoreOverrideCursor();
  operationRunning_ = false;
  if (closeRequested_) {
    closeRequested_ = false;
    reject();
  }
}

void CDeviceToolDlg::OnRefreshList() { RunOperation(veltrane::RefreshList); }

void CDeviceToolDlg::OnAccessViaWeb() {
  const veltrane::DeviceRecord* device = devices_.SelectedRecord();
  if (device == nullptr) return;
  // Whether the desktop could open it is not the user's concern here: nothing is shown.
  if (const auto address = veltrane::WebPageAddress(*device)) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(*address), QUrl::StrictMode));
  }
}

void CDeviceToolDlg::OnApply() { RunOperation(veltrane::OnApply); }

void CDeviceToolDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

// Ends the window the way OK does; Esc and the close box end it the way Cancel does.
void CDeviceToolDlg::OnQuit() { accept(); }

void CDeviceToolDlg::OnSelchangeDeviceList() { RunOperation(veltrane::QueryDeviceDetails); }

void CDeviceToolDlg::OnSelchangeProtocol() { veltrane::OnSelchangeProtocol(*this); }

// Move, minimise and close belong to the window manager; only our own item arrives here.
void CDeviceToolDlg::OnSysCommand(unsigned command) {
  if ((command & kSystemCommandMask) == kAboutCommand) OnAbout();
}
