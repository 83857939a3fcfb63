// SPDX-License-Identifier: MIT
#include "ui/address_batch_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

#include "ui/address_batch.h"
#include "ui/address_batch_model.h"
#include "ui/device_list_file.h"
#include "ui/message_box.h"
#include "ui/named_control.h"

namespace veltrane::ui {

AddressBatchWindow::AddressBatchWindow(AddressBatch& batch, QWidget* parent) : QDialog(parent), batch_(batch) {
  setObjectName(QStringLiteral("addressBatch"));
  setWindowTitle(tr("Give addresses: review"));
  setWindowModality(Qt::WindowModal);
  model_ = new AddressBatchModel(this);
  model_->SetRows(batch_.Rows());

  auto* intro = Named(new QLabel(this), "intro", tr("What Apply does"));
  intro->setTextFormat(Qt::PlainText);
  intro->setWordWrap(true);
  intro->setText(tr("Each device's settings now and after its update. Nothing is sent until Apply, which sends "
                    "one device at a time and waits for each to confirm."));
  table_ = Named(new QTableView(this), "devices", tr("Devices and their settings"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* findingsLabel = new QLabel(tr("F&indings of the check:"), this);
  findings_ = Named(new QListWidget(this), "findings", tr("Findings of the check"));
  findingsLabel->setBuddy(findings_);
  findings_->setWordWrap(true);
  findings_->addItems(batch_.Findings());
  if (findings_->count() == 0) findings_->addItem(tr("None: every update may go."));
  findings_->setMaximumHeight(findings_->sizeHintForRow(0) * 6 + 2 * findings_->frameWidth());
  verdict_ = Named(new QLabel(this), "verdict", tr("Verdict of the check"));
  verdict_->setTextFormat(Qt::PlainText);
  verdict_->setWordWrap(true);
  if (const QString refusal = batch_.Refusal(); !refusal.isEmpty()) {
    verdict_->setText(tr("Refused, nothing can be sent: %1").arg(refusal));
  } else if (batch_.FindingsStop()) {
    verdict_->setText(tr("The findings stop the plan: nothing is sent. Mend what they say and give the addresses again."));
  } else if (batch_.Steps() == 0) {
    verdict_->setText(tr("Every device has these settings already: nothing to send."));
  }
  progress_ = Named(new QProgressBar(this), "progress", tr("Devices updated"));
  progress_->setRange(0, static_cast<int>(batch_.Steps()));
  progress_->setValue(0);
  progress_->setFormat(tr("%v of %m devices"));
  status_ = Named(new QLabel(this), "status", tr("Status"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);

  apply_ = Named(new QPushButton(tr("&Apply"), this), "apply", tr("Apply"));
  stop_ = Named(new QPushButton(tr("S&top"), this), "stop", tr("Stop after the current device"));
  saveReport_ = Named(new QPushButton(tr("&Save report as…"), this), "saveReport", tr("Save report as"));
  close_ = Named(new QPushButton(tr("&Close"), this), "close", tr("Close"));
  apply_->setDefault(true);
  apply_->setAutoDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(stop_);
  buttons->addWidget(progress_, 1);
  buttons->addWidget(saveReport_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(table_, 1);
  layout->addWidget(findingsLabel);
  layout->addWidget(findings_);
  layout->addWidget(verdict_);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  setTabOrder(table_, findings_);
  setTabOrder(findings_, apply_);
  setTabOrder(apply_, stop_);
  setTabOrder(stop_, saveReport_);
  setTabOrder(saveReport_, close_);

  connect(apply_, &QPushButton::clicked, this, &AddressBatchWindow::Apply);
  connect(stop_, &QPushButton::clicked, this, &AddressBatchWindow::StopBetweenDevices);
  connect(saveReport_, &QPushButton::clicked, this, &AddressBatchWindow::SaveReport);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);

  UpdateActions();
  (batch_.CanApply() ? static_cast<QWidget*>(apply_) : close_)->setFocus();
}

void AddressBatchWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!std::exchange(fitted_, true)) FitColumns();
}

void AddressBatchWindow::FitColumns() {
  // Each column as wide as its widest text, the progress as wide as its longest line, the
  // window as wide as the columns, within the screen; measured once shown, in the fonts shown.
  table_->resizeColumnsToContents();
  // The run's commonest line at its longest, which the column shows without cutting it.
  const int progress = table_->fontMetrics().horizontalAdvance(
      QStringLiteral("sending → 255.255.255.255: waiting for its answer...MM"));
  table_->setColumnWidth(AddressBatchModel::kProgress,
                         std::max(table_->columnWidth(AddressBatchModel::kProgress), progress));
  const int wanted = table_->verticalHeader()->width() + table_->horizontalHeader()->length() +
                     table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() +
                     layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const QRect screen = this->screen()->availableGeometry();
  resize(std::min(std::max(wanted, width()), screen.width() * 9 / 10),
         std::max(height(), std::min(screen.height() * 2 / 3, sizeHint().height() + table_->rowHeight(0) * model_->rowCount())));
}

void AddressBatchWindow::UpdateActions() {
  apply_->setEnabled(!running_ && !ran_ && batch_.CanApply());
  stop_->setEnabled(running_ && !stopped_);
  saveReport_->setEnabled(!running_ && ran_);
  close_->setEnabled(!running_);
  if (!apply_->isEnabled() && !running_) close_->setDefault(true);
}

void AddressBatchWindow::StopBetweenDevices() {
  if (!running_) return;
  stopped_ = true;
  status_->setText(tr("Stopping once the current device has answered…"));
  UpdateActions();
}

void AddressBatchWindow::Apply() {
  if (!apply_->isEnabled()) return;
  running_ = true;
  UpdateActions();
  stop_->setFocus();
  status_->setText(tr("Sending the updates, one device at a time…"));
  const auto progress = [this](std::size_t row, const QString& text) {
    model_->SetProgress(row, text);
    // Down to the row, the columns left as the user scrolled them.
    table_->scrollTo(model_->index(static_cast<int>(row), std::max(0, table_->columnAt(0))));
  };
  int sent = 0;
  while (!stopped_ && batch_.SendNext(progress)) {
    progress_->setValue(++sent);
    // A Stop clicked meanwhile, seen before the next device.
    QCoreApplication::processEvents();
  }
  for (std::size_t row = 0; row < static_cast<std::size_t>(model_->rowCount()); ++row) {
    model_->SetProgress(row, batch_.OutcomeText(row));
  }
  running_ = false;
  ran_ = true;
  ShowEnd();
  UpdateActions();
  saveReport_->setFocus();
  if (closeAfterRun_) reject();
}

void AddressBatchWindow::ShowEnd() {
  const veltrane::RowCounts counts = batch_.Counts();
  status_->setText((stopped_ ? tr("Stopped between two devices: %1 done, %2 failed, %3 not reached.")
                             : tr("Ended: %1 done, %2 failed, %3 not reached."))
                       .arg(counts.done)
                       .arg(counts.failed)
                       .arg(counts.notReached));
}

void AddressBatchWindow::SaveReport() {
  if (!saveReport_->isEnabled()) return;
  const std::optional<DeviceListTarget> target = ChooseCsvOrJsonFile(*this, tr("Save report as"), QStringLiteral("report"));
  if (!target) return;
  const std::string text = target->format == QLatin1String("json") ? batch_.ReportJson() : batch_.ReportCsv();
  if (const QString error = WriteWholeText(target->fileName, text); !error.isEmpty()) {
    ShowToolMessage(this, tr("Could not save the report to %1: %2").arg(QDir::toNativeSeparators(target->fileName), error));
  }
}

void AddressBatchWindow::reject() {
  // Escape closes the preview, never a run: Stop ends that.
  if (!running_) QDialog::reject();
}

void AddressBatchWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The window goes once the device being updated has answered.
    closeAfterRun_ = true;
    StopBetweenDevices();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace veltrane::ui
