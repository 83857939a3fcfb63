// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "inventory/device_rows.h"

namespace veltrane {

class JsonWriter;

// The formats below write every field of every row, empty ones included. In CSV and the
// tab-separated text, which spreadsheets open, a cell that starts with '=', '+', '-', '@', a
// tab or a CR is written with a leading "'", so that it is read as text and never run as a
// formula; JSON and the tables keep every text exact (JSON's escapes: inventory/json_writer.h).

// The columns are those of inventory/detail_field.h: the discovery fields, and for rows from a
// details query the detail fields and the status after them. A row without details has its
// detail cells empty (null for a number in JSON).

// RFC 4180: a header row of the columns' keys (name,ip,mac,web_url,interfaces...), CRLF line
// ends, fields quoted where they hold a comma, a quote or a line break.
void WriteDevicesAsCsv(std::ostream& out, const RowSource& rows);
// An array of objects, one a line, keyed by the columns' keys in their order; interfaces as an
// array of names, flag and time_zone as numbers.
void WriteDevicesAsJson(std::ostream& out, const RowSource& rows);
// Tab-separated lines for the clipboard, with a header row (name, IP, MAC, web address,
// interfaces, then the keys of any detail columns). Tabs and line breaks inside a cell become
// spaces.
void WriteDevicesAsTabSeparated(std::ostream& out, const RowSource& rows);
// Columns padded to their widest cell, for a terminal, under a header row of the captions.
// Holds every row until the last, whose width may decide a column's.
void WriteDevicesAsTable(std::ostream& out, const RowSource& rows);

// The same texts whole.
std::string DevicesAsCsv(const std::vector<DeviceRow>& rows);
std::string DevicesAsJson(const std::vector<DeviceRow>& rows);
std::string DevicesAsTable(const std::vector<DeviceRow>& rows);
std::string DevicesAsTabSeparated(const std::vector<DeviceRow>& rows);
// One device as one tab-separated line without a header: name, IP, MAC, web address.
std::string DeviceAsTabSeparatedLine(const DeviceRow& row);

// One device's discovery fields as members of the object `json` has open, keyed and typed as
// the list's JSON writes them.
void WriteDeviceMembers(JsonWriter& json, const DeviceRow& row);

// One device's discovery and detail fields as "Caption:  text" lines in the columns' order,
// the texts aligned.
std::string DeviceAsTable(const DeviceRow& row);
// The same as one JSON object, a member to a line indented by four blanks, in the columns'
// order, typed as in WriteDevicesAsJson.
std::string DeviceAsJson(const DeviceRow& row);

}  // namespace veltrane
