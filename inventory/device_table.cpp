// SPDX-License-Identifier: MIT
#include "inventory/device_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "inventory/display_text.h"
#include "inventory/mac_text.h"
#include "inventory/web_address.h"

namespace veltrane {

namespace {

using Cells = std::array<std::string, 5>;

Cells CellsOf(const DeviceRow& row) {
  return {row.name, row.ip, row.mac, row.webUrl, JoinedInterfaces(row)};
}

std::string NameOf(unsigned index, const std::vector<LocalInterface>& interfaces) {
  const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const LocalInterface& i) { return i.index == index; });
  // An interface gone since the reply came in is still worth telling apart from none.
  return found != interfaces.end() ? found->name : "#" + std::to_string(index);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

std::string Lines(const std::vector<DeviceRow>& rows, const Cells& header,
                  const std::function<std::string(const Cells&)>& line) {
  std::string text = line(header);
  for (const DeviceRow& row : rows) text += line(CellsOf(row));
  return text;
}

std::string CsvField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// A tab or line break inside a cell would split it.
std::string OneCell(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

std::vector<DeviceRow> DeviceRows(const DeviceList& devices,
                                  const std::vector<LocalInterface>& interfaces) {
  std::vector<DeviceRow> rows;
  rows.reserve(devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) rows.push_back(DeviceRowAt(devices, i, interfaces));
  return rows;
}

DeviceRow DeviceRowAt(const DeviceList& devices, std::size_t index,
                      const std::vector<LocalInterface>& interfaces) {
  const DeviceRecord& record = devices[index];
  DeviceRow row;
  row.name = DisplayText(record.name);
  row.ip = DisplayText(record.ipAddress);
  row.mac = MacText(record.mac);
  row.webUrl = WebPageAddress(record).value_or("");
  for (const unsigned heardOn : devices.HeardOn(index)) row.interfaces.push_back(NameOf(heardOn, interfaces));
  return row;
}

std::string JoinedInterfaces(const std::vector<std::string>& names) { return Joined(names, ", "); }

std::string JoinedInterfaces(const DeviceRow& row) { return JoinedInterfaces(row.interfaces); }

std::string DevicesAsCsv(const std::vector<DeviceRow>& rows) {
  return Lines(rows, {"name", "ip", "mac", "web_url", "interfaces"}, [](const Cells& cells) {
    std::vector<std::string> fields;
    for (const std::string& cell : cells) fields.push_back(CsvField(cell));
    return Joined(fields, ",") + "\r\n";
  });
}

std::string DevicesAsJson(const std::vector<DeviceRow>& rows) {
  std::string json = "[";
  for (const DeviceRow& row : rows) {
    std::vector<std::string> names;
    for (const std::string& name : row.interfaces) names.push_back(JsonString(name));
    json += std::string(json.size() > 1 ? "," : "") + "\n  {\"name\": " + JsonString(row.name) +
            ", \"ip\": " + JsonString(row.ip) + ", \"mac\": " + JsonString(row.mac) +
            ", \"webUrl\": " + JsonString(row.webUrl) + ", \"interfaces\": [" +
            Joined(names, ", ") + "]}";
  }
  return json + (rows.empty() ? "]\n" : "\n]\n");
}

std::string DevicesAsTable(const std::vector<DeviceRow>& rows) {
  const Cells header{"Name", "IP address", "MAC address", "Web address", "Interfaces"};
  std::array<std::size_t, 5> widths{};
  const auto widen = [&](const Cells& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
  };
  widen(header);
  for (const DeviceRow& row : rows) widen(CellsOf(row));
  return Lines(rows, header, [&](const Cells& cells) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      line += cells[c];
      if (c + 1 < cells.size()) line += std::string(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
    }
    return line + "\n";
  });
}

std::string DevicesAsTabSeparated(const std::vector<DeviceRow>& rows) {
  return Lines(rows, {"name", "IP", "MAC", "web address", "interfaces"}, [](const Cells& cells) {
    std::vector<std::string> fields;
    for (const std::string& cell : cells) fields.push_back(OneCell(cell));
    return Joined(fields, "\t") + "\n";
  });
}

std::string DeviceAsTabSeparatedLine(const DeviceRow& row) {
  return Joined({OneCell(row.name), OneCell(row.ip), OneCell(row.mac), OneCell(row.webUrl)}, "\t");
}

}  // namespace veltrane
