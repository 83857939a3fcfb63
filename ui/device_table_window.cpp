// SPDX-License-Identifier: MIT
#include "ui/device_table_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "ui/address_batch.h"
#include "ui/address_batch_window.h"
#include "ui/details_run.h"
#include "ui/device_list_file.h"
#include "ui/device_table_model.h"
#include "ui/give_addresses_dialog.h"
#include "ui/named_control.h"
#include "ui/rows_clipboard.h"

namespace veltrane::ui {

namespace {

// The sort choice that keeps the order in which the devices answered.
constexpr int kArrivalOrder = -1;

constexpr QKeyCombination kGiveAddressesKey = Qt::CTRL | Qt::Key_G;

}  // namespace

DeviceTableWindow::DeviceTableWindow(veltrane::ToolContext& tool, RunBatch runBatch, QWidget* parent)
    : QWidget(parent, Qt::Window), tool_(tool), runBatch_(std::move(runBatch)) {
  setObjectName(QStringLiteral("deviceTable"));
  setWindowTitle(tr("Device table"));
  model_ = new DeviceTableModel(tool_.devices, tool_.sockets.Interfaces(), this);
  proxy_ = new QSortFilterProxyModel(this);
  model_->ShowThrough(*proxy_);

  filter_ = Named(new QLineEdit(this), "filter", tr("Filter"));
  filter_->setPlaceholderText(tr("Part of a name, an address, a firmware version…"));
  filter_->setClearButtonEnabled(true);
  auto* filterLabel = new QLabel(tr("&Filter:"), this);
  filterLabel->setBuddy(filter_);
  sortColumn_ = Named(new QComboBox(this), "sortColumn", tr("Sort by"));
  sortColumn_->addItem(tr("Arrival order"), kArrivalOrder);
  auto* sortLabel = new QLabel(tr("&Sort by:"), this);
  sortLabel->setBuddy(sortColumn_);
  reversed_ = Named(new QCheckBox(tr("&Reverse order"), this), "reversed", tr("Reverse order"));

  table_ = Named(new QTableView(this), "devices", tr("Devices"));
  table_->setModel(proxy_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setSectionsMovable(false);
  table_->horizontalHeader()->setSortIndicator(kArrivalOrder, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  for (int column = 0; column < model_->columnCount(); ++column) {
    sortColumn_->addItem(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), column);
    table_->setColumnHidden(column, DeviceTableModel::IsDetailColumn(column));
  }

  getDetails_ = Named(new QPushButton(tr("&Get details of all"), this), "getDetails", tr("Get details of all"));
  progress_ = Named(new QProgressBar(this), "progress", tr("Devices asked for their details"));
  progress_->setFormat(tr("%v of %m devices"));
  progress_->setValue(0);
  cancel_ = Named(new QPushButton(tr("&Cancel"), this), "cancel", tr("Cancel asking for details"));
  giveAddresses_ = Named(new QPushButton(tr("Give &addresses…"), this), "giveAddresses", tr("Give addresses"));
  giveAddresses_->setToolTip(tr("Give the selected devices addresses from a range (%1)")
                                 .arg(QKeySequence(kGiveAddressesKey).toString(QKeySequence::NativeText)));
  copy_ = Named(new QPushButton(tr("C&opy selection"), this), "copySelection", tr("Copy selection"));
  save_ = Named(new QPushButton(tr("Sa&ve selection as…"), this), "saveSelection", tr("Save selection as"));
  auto* close = Named(new QPushButton(tr("C&lose"), this), "close", tr("Close"));
  status_ = Named(new QLabel(this), "status", tr("Status"));
  status_->setTextFormat(Qt::PlainText);

  auto* top = new QHBoxLayout;
  top->addWidget(filterLabel);
  top->addWidget(filter_, 1);
  top->addWidget(sortLabel);
  top->addWidget(sortColumn_);
  top->addWidget(reversed_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(getDetails_);
  bottom->addWidget(progress_, 1);
  bottom->addWidget(cancel_);
  bottom->addStretch();
  bottom->addWidget(giveAddresses_);
  bottom->addWidget(copy_);
  bottom->addWidget(save_);
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);
  layout->addWidget(status_);

  connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
  connect(sortColumn_, &QComboBox::activated, this, &DeviceTableWindow::SortChosen);
  connect(reversed_, &QCheckBox::toggled, this, &DeviceTableWindow::SortChosen);
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &DeviceTableWindow::ShowSortOf);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DeviceTableWindow::UpdateActions);
  connect(proxy_, &QAbstractItemModel::rowsInserted, this, &DeviceTableWindow::UpdateActions);
  connect(proxy_, &QAbstractItemModel::modelReset, this, &DeviceTableWindow::UpdateActions);
  connect(getDetails_, &QPushButton::clicked, this, &DeviceTableWindow::GetDetailsOfAll);
  connect(cancel_, &QPushButton::clicked, this, &DeviceTableWindow::StopBetweenDevices);
  connect(giveAddresses_, &QPushButton::clicked, this, &DeviceTableWindow::GiveAddresses);
  connect(copy_, &QPushButton::clicked, this, &DeviceTableWindow::CopySelection);
  connect(save_, &QPushButton::clicked, this, &DeviceTableWindow::SaveSelection);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  new QShortcut(QKeySequence::Copy, table_, this, &DeviceTableWindow::CopySelection, Qt::WidgetShortcut);
  new QShortcut(QKeySequence::Find, this, filter_, qOverload<>(&QWidget::setFocus));
  new QShortcut(QKeySequence::Save, this, this, &DeviceTableWindow::SaveSelection);
  new QShortcut(QKeySequence(kGiveAddressesKey), this, this, &DeviceTableWindow::GiveAddresses);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

  FitColumns();
  ShowSortOf(kArrivalOrder, Qt::AscendingOrder);
  UpdateActions();
}

void DeviceTableWindow::FitColumns() {
  // The header sizes a column to its widest cell among the first thousand rows or so.
  table_->resizeColumnsToContents();
  const int wanted = table_->verticalHeader()->width() + table_->horizontalHeader()->length() +
                     table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() +
                     layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const QRect screen = this->screen()->availableGeometry();
  resize(std::min(std::max(wanted, width()), screen.width() * 9 / 10), std::max(height(), screen.height() / 2));
}

void DeviceTableWindow::StopBetweenDevices() {
  cancelled_ = true;
  if (preview_ != nullptr) preview_->close();
}

void DeviceTableWindow::closeEvent(QCloseEvent* event) {
  // Nobody watches the run any more.
  StopBetweenDevices();
  event->accept();
}

void DeviceTableWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* give = menu.addAction(giveAddresses_->text(), this, &DeviceTableWindow::GiveAddresses);
  give->setShortcut(QKeySequence(kGiveAddressesKey));
  give->setEnabled(giveAddresses_->isEnabled());
  QAction* copy = menu.addAction(copy_->text(), this, &DeviceTableWindow::CopySelection);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(copy_->isEnabled());
  QAction* save = menu.addAction(save_->text(), this, &DeviceTableWindow::SaveSelection);
  save->setShortcut(QKeySequence::Save);
  save->setEnabled(save_->isEnabled());
  menu.exec(event->globalPos());
}

void DeviceTableWindow::SortChosen() {
  const int column = sortColumn_->currentData().toInt();
  table_->sortByColumn(column, reversed_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DeviceTableWindow::ShowSortOf(int column, Qt::SortOrder order) {
  const QSignalBlocker keepColumn(sortColumn_);
  const QSignalBlocker keepOrder(reversed_);
  sortColumn_->setCurrentIndex(std::max(0, sortColumn_->findData(column)));
  // The order of arrival has one way: the proxy keeps the list's order for no column.
  const bool arrival = column == kArrivalOrder;
  reversed_->setChecked(!arrival && order == Qt::DescendingOrder);
  reversed_->setEnabled(!arrival);
}

void DeviceTableWindow::UpdateActions() {
  const bool selected = table_->selectionModel()->hasSelection();
  getDetails_->setEnabled(!running_ && model_->rowCount() > 0);
  // Cancel ends the details run; a run of address updates has the preview's Stop.
  cancel_->setEnabled(running_ && !givingAddresses_);
  giveAddresses_->setEnabled(!running_ && selected);
  copy_->setEnabled(selected);
  save_->setEnabled(!running_ && selected);
}

std::vector<std::size_t> DeviceTableWindow::SelectedIndexes() const {
  QModelIndexList shown = table_->selectionModel()->selectedRows();
  std::sort(shown.begin(), shown.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::size_t> indexes;
  indexes.reserve(static_cast<std::size_t>(shown.size()));
  for (const QModelIndex& row : shown) indexes.push_back(static_cast<std::size_t>(proxy_->mapToSource(row).row()));
  return indexes;
}

std::vector<veltrane::DeviceRow> DeviceTableWindow::SelectedRows() const {
  std::vector<veltrane::DeviceRow> rows;
  for (const std::size_t index : SelectedIndexes()) rows.push_back(model_->RowAt(index));
  return rows;
}

veltrane::RowSource DeviceTableWindow::SelectionSource(const std::vector<veltrane::DeviceRow>& rows) const {
  veltrane::RowSource source = veltrane::RowsOf(rows);
  source.detailed = model_->DetailsAsked();
  return source;
}

void DeviceTableWindow::CopySelection() {
  const std::vector<veltrane::DeviceRow> rows = SelectedRows();
  if (rows.empty()) return;
  CopyRowsToClipboard(SelectionSource(rows));
}

void DeviceTableWindow::SaveSelection() {
  if (!save_->isEnabled()) return;
  // The file dialog waits for the user; no operation may change the list meanwhile.
  runBatch_([this] {
    const std::optional<DeviceListTarget> target = ChooseDeviceListFile(*this);
    if (!target) return;
    const std::vector<veltrane::DeviceRow> rows = SelectedRows();
    SaveDeviceListTo(*this, *target, SelectionSource(rows));
  });
}

void DeviceTableWindow::ShowDetailColumns() {
  for (int column = DeviceTableModel::kFirstDetail; column < model_->columnCount(); ++column) {
    table_->setColumnHidden(column, false);
  }
}

void DeviceTableWindow::GetDetailsOfAll() {
  const bool ran = runBatch_([this] {
    running_ = true;
    cancelled_ = false;
    UpdateActions();
    std::vector<std::size_t> indexes(static_cast<std::size_t>(model_->rowCount()));
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    progress_->setRange(0, static_cast<int>(indexes.size()));
    progress_->setValue(0);
    status_->setText(tr("Asking each device for its details…"));
    ShowDetailColumns();
    const DetailsRunEnd end = RunDetails(
        tool_, indexes,
        [this](std::size_t index, veltrane::DeviceRow row) { model_->SetDetails(index, std::move(row.details)); },
        [this](std::size_t asked) {
          progress_->setValue(static_cast<int>(asked));
          return !cancelled_;
        });
    progress_->setValue(static_cast<int>(end.asked));
    FitColumns();
    const QString unanswered = tr("%n did not answer.", nullptr, static_cast<int>(end.unanswered));
    status_->setText(end.stopped ? tr("Cancelled after %1 of %2 devices; %3")
                                       .arg(end.asked)
                                       .arg(indexes.size())
                                       .arg(unanswered)
                                 : tr("Details of %n devices asked; %1", nullptr, static_cast<int>(end.asked))
                                       .arg(unanswered));
    running_ = false;
    UpdateActions();
  });
  if (!ran) status_->setText(tr("The main window is busy; try again once its operation has ended."));
}

void DeviceTableWindow::GiveAddresses() {
  if (!giveAddresses_->isEnabled()) return;
  // The list may not change from the review to the end of the run: the rows name its devices.
  const bool ran = runBatch_([this] {
    const std::vector<std::size_t> indexes = SelectedIndexes();
    GiveAddressesDialog dialog(indexes.size(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    running_ = givingAddresses_ = true;
    cancelled_ = false;
    UpdateActions();
    status_->setText(tr("Asking each device for its details…"));
    AddressBatch batch(tool_, indexes, dialog.Entries());
    status_->clear();
    if (!cancelled_) {
      AddressBatchWindow preview(batch, this);
      preview_ = &preview;
      preview.exec();
      preview_ = nullptr;
    }
    running_ = givingAddresses_ = false;
    UpdateActions();
  });
  if (!ran) status_->setText(tr("The main window is busy; try again once its operation has ended."));
}

}  // namespace veltrane::ui
