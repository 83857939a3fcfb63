// SPDX-License-Identifier: MIT
#include "ui/address_batch.h"

#include <QCoreApplication>

#include <optional>
#include <string_view>
#include <utility>

#include "inventory/apply_report.h"
#include "inventory/discovery.h"
#include "inventory/finding_lines.h"
#include "inventory/plan_making.h"
#include "inventory/plan_review.h"
#include "inventory/plan_sending.h"
#include "inventory/settings_fields.h"
#include "ui/untold_messages.h"

namespace veltrane::ui {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Tr(const char* text) { return QCoreApplication::translate("veltrane::ui::AddressBatch", text); }

veltrane::PlanGrant GrantOf(const GrantEntries& entries) {
  veltrane::PlanGrant grant;
  grant.range = veltrane::AddressRange{entries.first, entries.last};
  // After the IP address, which the range gives, in the order of the fields.
  for (std::size_t field = 0; field < entries.settings.size(); ++field) {
    grant.addresses[field + 1] = entries.settings[field];
  }
  constexpr std::array kOrders{veltrane::PlanOrder::Arrival, veltrane::PlanOrder::Mac, veltrane::PlanOrder::Name};
  grant.order = kOrders[static_cast<std::size_t>(entries.order)];
  return grant;
}

}  // namespace

struct AddressBatch::State {
  veltrane::ToolContext& tool;
  UntoldMessages messages{};
  std::vector<veltrane::PlanRow> plan{};
  QStringList refusals{};
  veltrane::PlanReview review{};
  std::optional<veltrane::PlanSending> sending{};
  const Progress* progress = nullptr;  // while SendNext runs

  const std::vector<veltrane::SettingsRow>& rows() const { return sending ? sending->rows() : review.rows; }
};

AddressBatch::AddressBatch(veltrane::ToolContext& tool, const std::vector<std::size_t>& indexes,
                           const GrantEntries& entries)
    : state_(std::make_unique<State>(State{.tool = tool})) {
  const veltrane::PlanGrant grant = GrantOf(entries);
  // As shown: the order of `indexes`, which is the table's.
  const veltrane::PlanChoice choice =
      veltrane::ChoosePlanDevices(tool.devices, indexes, grant, true, tool.sockets.Interfaces());
  for (const std::string& leftOut : choice.leftOut) state_->refusals << FromUtf8(leftOut);
  if (!choice.refusal.empty()) state_->refusals << FromUtf8(choice.refusal);
  if (!state_->refusals.isEmpty()) return;
  veltrane::MadePlan made = veltrane::MakePlan(tool.sockets, state_->messages, tool.devices, choice, grant);
  if (!made.missed.empty()) {
    QStringList missed;
    for (const std::string& device : made.missed) missed << FromUtf8(device);
    state_->refusals << Tr("no answer to the details query of %1").arg(missed.join(QStringLiteral(", ")));
    return;
  }
  state_->plan = std::move(made.rows);
  // The findings and headings name a row by its line: here the preview's row number.
  for (std::size_t row = 0; row < state_->plan.size(); ++row) state_->plan[row].line = row + 1;
  // The devices were asked for their details a moment ago: the review takes those.
  state_->review = veltrane::ReviewPlan(tool.sockets, state_->messages, tool.devices, state_->plan, {}, made.queried);
  if (const auto row = state_->review.unqueried) {
    state_->refusals << Tr("no answer to the details query of %1")
                            .arg(FromUtf8(state_->review.rows.at(*row).heading));
  }
  if (!state_->review.refusal.empty()) state_->refusals << FromUtf8(state_->review.refusal);
}

AddressBatch::~AddressBatch() = default;

std::vector<AddressBatchRow> AddressBatch::Rows() const {
  std::vector<AddressBatchRow> shown;
  const auto& rows = state_->rows();
  const std::vector<veltrane::ApplyReportRow> report = veltrane::ApplyReportRows(state_->plan, rows, "not_reached");
  for (std::size_t i = 0; i < report.size(); ++i) {
    AddressBatchRow row{.name = FromUtf8(report[i].name), .mac = FromUtf8(report[i].mac)};
    for (std::size_t setting = 0; setting < row.now.size(); ++setting) {
      row.now[setting] = FromUtf8(report[i].old[setting]);
      row.after[setting] = FromUtf8(report[i].wanted[setting]);
    }
    if (rows[i].device && !veltrane::NeedsUpdate(rows[i])) row.progress = Tr("unchanged");
    shown.push_back(std::move(row));
  }
  return shown;
}

QStringList AddressBatch::Findings() const {
  QStringList lines;
  for (const std::string& line : veltrane::FindingLines(state_->review.findings)) lines << FromUtf8(line);
  return lines;
}

QString AddressBatch::Refusal() const { return state_->refusals.join(QStringLiteral("; ")); }

bool AddressBatch::FindingsStop() const { return veltrane::FindingsStop(state_->review.findings, false); }

bool AddressBatch::CanApply() const {
  return state_->refusals.isEmpty() && !FindingsStop() && !state_->review.steps.empty();
}

std::size_t AddressBatch::Steps() const { return state_->review.steps.size(); }

bool AddressBatch::SendNext(const Progress& progress) {
  State& state = *state_;
  if (!state.sending) {
    if (!CanApply()) return false;
    state.sending.emplace(state.tool.sockets, state.messages, state.tool.devices, state.review,
                          veltrane::kDiscoveryListening, false,
                          [&state](std::size_t row, veltrane::SendStage, std::string_view what) {
                            if (state.progress != nullptr) (*state.progress)(row, FromUtf8(what));
                          });
  }
  if (!state.sending->NextRow()) return false;
  state.progress = &progress;
  state.sending->Next();
  state.progress = nullptr;
  return true;
}

QString AddressBatch::OutcomeText(std::size_t row) const {
  return FromUtf8(veltrane::OutcomeText(state_->rows().at(row)));
}

veltrane::RowCounts AddressBatch::Counts() const { return veltrane::CountRows(state_->rows(), 0); }

std::string AddressBatch::ReportCsv() const {
  return veltrane::ApplyReportCsv(veltrane::ApplyReportRows(state_->plan, state_->rows(), "not_reached"));
}

std::string AddressBatch::ReportJson() const {
  return veltrane::ApplyReportJson(veltrane::ApplyReportRows(state_->plan, state_->rows(), "not_reached"));
}

}  // namespace veltrane::ui
