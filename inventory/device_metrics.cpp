// SPDX-License-Identifier: MIT
#include "inventory/device_metrics.h"

#include <array>
#include <unordered_set>
#include <utility>

#include "inventory/seconds_text.h"

namespace veltrane {

namespace {

// Writes the rows as gauges, each family headed by its HELP and TYPE lines before its series. The
// rows are read once for the info series, which also gathers the distinct MAC addresses that the
// next family counts, and again for web reachability where a callback is given. Sets remember what
// was written, so that a repeated row does not repeat a series. The end marker comes last.
void WriteFamily(std::ostream& out, std::string_view name, std::string_view help) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " gauge\n";
}

// `{mac="…",name="…",…}` of one device heard on `interface`.
std::string Labels(const DeviceRow& row, std::string_view interface) {
  const std::array<std::pair<std::string_view, std::string_view>, 5> labels{{
      {"mac", row.mac},
      {"name", row.name},
      {"ip", row.ip},
      {"web_url", row.webUrl},
      {"interface", interface},
  }};
  std::string text = "{";
  for (const auto& [label, value] : labels) {
    // The opening brace alone makes the size 1, so a larger size means that a label stands before
    // this one.
    if (text.size() > 1) text += ',';
    text += label;
    text += "=\"";
    text += MetricLabelValue(value);
    text += '"';
  }
  return text + "}";
}

// A family of one series a device, each MAC address once: `{mac="…"` and then what `rest`
// writes of the row.
void WriteWebFamily(std::ostream& out, const RowSource& rows, std::string_view name, std::string_view help,
                    const std::function<std::string(std::size_t row)>& rest) {
  WriteFamily(out, name, help);
  std::unordered_set<std::string> told;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const DeviceRow row = rows.rowAt(i);
    if (!told.insert(row.mac).second) continue;
    out << name << "{mac=\"" << MetricLabelValue(row.mac) << '"' << rest(i) << '\n';
  }
}

}  // namespace

std::string MetricLabelValue(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void WriteDevicesAsMetrics(std::ostream& out, const RowSource& rows, std::chrono::milliseconds listened,
                           const WebPortStates& webStates) {
  WriteFamily(out, "veltrane_device_info",
              "A device that answered the discovery, once for each interface it was heard on.");
  std::unordered_set<std::string> written;
  std::unordered_set<std::string> macs;
  for (std::size_t i = 0; i < rows.count; ++i) {
    const DeviceRow row = rows.rowAt(i);
    macs.insert(row.mac);
    const auto writeSeries = [&](std::string_view interface) {
      std::string labels = Labels(row, interface);
      if (written.insert(labels).second) out << "veltrane_device_info" << labels << " 1\n";
    };
    if (row.interfaces.empty()) writeSeries("");
    for (const std::string& interface : row.interfaces) writeSeries(interface);
  }
  WriteFamily(out, "veltrane_devices", "The devices that answered the discovery, each MAC address once.");
  out << "veltrane_devices " << macs.size() << '\n';
  WriteFamily(out, "veltrane_discovery_duration_seconds", "How long the discovery listened, in seconds.");
  out << "veltrane_discovery_duration_seconds " << Seconds(listened) << '\n';
  if (webStates) {
    WriteWebFamily(out, rows, "veltrane_device_web_reachable",
                   "Whether the device's web port took a TCP connection: 1 if it did, else 0.",
                   [&](std::size_t i) { return std::string(webStates(i).reachable ? "} 1" : "} 0"); });
    WriteWebFamily(out, rows, "veltrane_device_web_state",
                   "What the check of the device's web port found, in the label state as the list's web column "
                   "tells it.",
                   [&](std::size_t i) { return ",state=\"" + MetricLabelValue(webStates(i).state) + "\"} 1"; });
  }
  out << "# EOF\n";
}

}  // namespace veltrane
