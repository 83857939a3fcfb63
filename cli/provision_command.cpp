// SPDX-License-Identifier: MIT

#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "cli/plan_file.h"
#include "cli/provision_history.h"
#include "cli/provision_run.h"
#include "cli/provision_update.h"
#include "inventory/display_text.h"
#include "inventory/provision_state.h"
#include "inventory/whole_file.h"

namespace veltrane::cli {

namespace {

constexpr const char* kStateFile = "pool-state";
constexpr const char* kAuditFile = "audit.jsonl";
// Attempts at an update before the device is given up: the first wait is the interval.
constexpr std::size_t kAttempts = 4;
constexpr unsigned kGrowth = 2;

std::string Shown(const std::string& path) { return DisplayText(path, TextEnd::AtZero); }

// What is wrong with the options together; empty when they go.
std::string OptionsFault(const ProvisionRequest& request) {
  if (request.pool.has_value() != request.factoryAddress.has_value()) {
    return "--pool and --factory-address go together";
  }
  if (request.pool && request.stateDir.empty()) {
    return "--pool needs --state-dir, where the addresses given are kept";
  }
  return "";
}

// The pool's assignments of earlier runs, from the state file where there is one.
std::optional<std::string> ReadAssignments(const std::string& path, std::vector<PoolAssignment>& into) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  std::string text;
  if (const auto reason = ReadPlanFile(path, text)) return Shown(path) + ": " + *reason;
  auto read = ReadState(text);
  if (const auto* fault = std::get_if<std::string>(&read)) return Shown(path) + ": " + *fault;
  into = std::get<std::vector<PoolAssignment>>(std::move(read));
  return std::nullopt;
}

}  // namespace

ExitStatus RunProvision(Session& session, const Invocation& invocation) {
  const ProvisionRequest& request = invocation.provision;
  if (const std::string fault = OptionsFault(request); !fault.empty()) {
    session.Fail(fault);
    return ExitStatus::BadCommandLine;
  }
  std::string text;
  if (const auto reason = ReadPlanFile(request.path, text)) {
    session.Fail(Shown(request.path) + ": " + *reason);
    return ExitStatus::BadCommandLine;
  }
  // The header alone is a plan of no rows: a site whose devices all take the pool's
  // addresses, or one whose rows are still to come.
  std::variant<std::vector<PlanRow>, PlanFault> read = std::vector<PlanRow>{};
  if (text != PlanHeaderLine()) read = ReadPlan(text);
  if (const auto* fault = std::get_if<PlanFault>(&read)) {
    session.Fail(Shown(request.path) + (fault->line > 0 ? " line " + std::to_string(fault->line) : "") +
                 ": " + fault->reason + "; nothing sent");
    return ExitStatus::BadCommandLine;
  }
  ProvisionSetup setup{std::get<std::vector<PlanRow>>(std::move(read)), std::nullopt, 0, "",
                       invocation.settings.dryRun, invocation.listening};
  if (const auto findings = PlanFindings(setup.rows); !findings.empty()) {
    session.Fail("the check of the plan finds:");
    for (const PlanFinding& finding : findings) session.errors << "  " << LineText(finding) << '\n';
    session.errors << std::flush;
    return ExitStatus::BadCommandLine;
  }

  const std::filesystem::path folder(request.stateDir);
  if (request.pool) {
    setup.statePath = (folder / kStateFile).string();
    std::vector<PoolAssignment> given;
    if (const auto fault = ReadAssignments(setup.statePath, given)) {
      session.Fail(*fault);
      return ExitStatus::LocalFailure;
    }
    setup.pool.emplace(*request.pool, std::move(given));
    setup.factoryAddress = *request.factoryAddress;
  }
  const std::string auditPath =
      !request.auditLog.empty() ? request.auditLog
                                : request.stateDir.empty() ? "" : (folder / kAuditFile).string();
  RetrySchedule retries({kAttempts, invocation.interval, kGrowth});
  AuditLog audit;
  if (!auditPath.empty()) {
    for (const std::string& note : ReadHistory(auditPath, retries, session.sockets.Now())) session.Fail(note);
    if (!setup.dryRun) {
      if (const auto failure = audit.Open(auditPath)) {
        session.Fail(*failure);
        return ExitStatus::LocalFailure;
      }
    }
  }

  session.stopping.Arm();
  Provisioner provisioner(session, std::move(setup), audit, retries);
  for (;;) {
    const MonotonicTime start = session.sockets.Now();
    // A failed discovery is said on the error stream and counts as a round nobody answered.
    session.Refresh({invocation.listening, {}});
    if (!provisioner.Round()) return ExitStatus::LocalFailure;
    if (!request.metrics.empty()) {
      if (const auto failure = ReplaceFileWhole(request.metrics, ProvisionMetricsText(provisioner.Counts()))) {
        session.Fail(*failure);
      }
    }
    if (const auto ended = session.AwaitNextRound(start, invocation.interval)) return *ended;
  }
}

}  // namespace veltrane::cli
