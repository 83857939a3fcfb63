// SPDX-License-Identifier: MIT
#pragma once

#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "cli/session.h"

namespace veltrane::cli {

ExitStatus RunList(Session& session, const Invocation& invocation);
ExitStatus RunShow(Session& session, const Invocation& invocation);
ExitStatus RunSet(Session& session, const Invocation& invocation);
ExitStatus RunWeb(Session& session, const Invocation& invocation);
ExitStatus RunPlan(Session& session, const Invocation& invocation);
ExitStatus RunApply(Session& session, const Invocation& invocation);
// Runs until SIGINT or SIGTERM.
ExitStatus RunWatch(Session& session, const Invocation& invocation);
// Runs until SIGINT or SIGTERM, which end it after the device under way.
ExitStatus RunProvision(Session& session, const Invocation& invocation);

}  // namespace veltrane::cli
