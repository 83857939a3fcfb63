// SPDX-License-Identifier: MIT
#include "ui/details_run.h"

#include <QCoreApplication>

#include <utility>

#include "inventory/listed_details.h"
#include "ui/untold_messages.h"

namespace veltrane::ui {

DetailsRunEnd RunDetails(veltrane::ToolContext& tool, std::span<const std::size_t> indexes,
                         const std::function<void(std::size_t, veltrane::DeviceRow)>& answered,
                         const std::function<bool(std::size_t)>& goOn) {
  const std::vector<veltrane::LocalInterface> interfaces = tool.sockets.Interfaces();
  UntoldMessages messages;
  const std::vector<veltrane::MacClash> clashes = veltrane::MacClashes(tool.devices);
  DetailsRunEnd end;
  for (const std::size_t index : indexes) {
    if (!goOn(end.asked)) {
      end.stopped = true;
      break;
    }
    veltrane::DeviceRow row = veltrane::AskListedDetails(tool.sockets, messages, tool.devices, index, clashes, interfaces);
    ++end.asked;
    if (!row.details) ++end.unanswered;
    answered(index, std::move(row));
    QCoreApplication::processEvents();  // a Cancel clicked meanwhile, seen by the next goOn
  }
  return end;
}

}  // namespace veltrane::ui
