// SPDX-License-Identifier: MIT
#include "inventory/provision_metrics.h"

#include <array>
#include <string_view>

namespace veltrane {

namespace {

struct Series {
  std::string_view family;
  std::string_view type;
  std::string_view suffix;  // a counter's sample is the family's name and "_total"
  std::string_view help;
  std::uint64_t ProvisionCounts::*count;
};
constexpr std::array<Series, 4> kSeries{{
    {"veltrane_provision_provisioned", "counter", "_total", "Updates sent and confirmed.",
     &ProvisionCounts::provisioned},
    {"veltrane_provision_failed", "counter", "_total", "Updates that failed.", &ProvisionCounts::failed},
    {"veltrane_provision_given_up_devices", "gauge", "", "Devices given up after their last attempt.",
     &ProvisionCounts::givenUp},
    {"veltrane_provision_waiting_devices", "gauge", "", "Devices whose update is to be tried again.",
     &ProvisionCounts::waiting},
}};

}  // namespace

std::string ProvisionMetricsText(const ProvisionCounts& counts) {
  std::string text;
  for (const Series& series : kSeries) {
    const std::string family(series.family);
    text += "# HELP " + family + " " + std::string(series.help) + "\n# TYPE " + family + " " +
            std::string(series.type) + "\n" + family + std::string(series.suffix) + " " +
            std::to_string(counts.*series.count) + "\n";
  }
  return text + "# EOF\n";
}

}  // namespace veltrane
