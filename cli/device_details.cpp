// SPDX-License-Identifier: MIT
#include "cli/device_details.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "inventory/display_text.h"
#include "inventory/settings_fields.h"
#include "inventory/web_address.h"

namespace veltrane::cli {

namespace {

DetailField Text(std::string_view caption, std::string_view key, std::string text) {
  return {caption, key, std::move(text), std::nullopt};
}

DetailField Number(std::string_view caption, std::string_view key, int number) {
  return {caption, key, std::to_string(number), number};
}

}  // namespace

std::string ProtocolName(int protocol) {
  if (protocol >= 0 && static_cast<std::size_t>(protocol) < kProtocols.size()) {
    return kProtocols[static_cast<std::size_t>(protocol)].choice;
  }
  return std::to_string(protocol);
}

std::vector<DetailField> DeviceDetails(const HeadlessWindow& window, const DeviceRecord& device) {
  std::vector<DetailField> fields{
      Text("Name", "name", DisplayText(device.name)),
      Text("Firmware Version", "firmware", window.FieldText(ControlId::FirmwareVersionField)),
      Text("Mac address", "mac", window.FieldText(ControlId::MacAddressField)),
      Text("Description", "description", window.FieldText(ControlId::DescriptionField)),
      Text("IP status", "ipStatus", window.FieldText(ControlId::IpStatusField)),
      {"Protocol", "protocol", ProtocolName(device.protocol), device.protocol},
  };
  for (const AddressFieldInfo& address : kAddressFields) {
    fields.push_back(Text(address.caption(), address.option, window.FieldText(address.entry)));
  }
  fields.push_back(Text("Web address", "webUrl", WebPageAddress(device).value_or("")));
  fields.push_back(Text("Tag", "tag", DisplayText(device.deviceTag)));
  fields.push_back(Number("Flag", "flag", device.systemFlag));
  fields.push_back(Text("Date", "date", DisplayText(device.deviceDate)));
  fields.push_back(Text("Time", "time", DisplayText(device.deviceTime)));
  fields.push_back(Number("Time zone", "timeZone", device.timeZoneIndex));
  return fields;
}

std::string DetailsAsTable(const std::vector<DetailField>& fields) {
  std::size_t width = 0;
  for (const DetailField& field : fields) width = std::max(width, field.caption.size());
  std::string table;
  for (const DetailField& field : fields) {
    std::string caption = std::string(field.caption) + ":";
    caption.resize(width + 3, ' ');
    table += caption + field.text + "\n";
  }
  return table;
}

std::string DetailsAsJson(const std::vector<DetailField>& fields) {
  QJsonObject object;
  for (const DetailField& field : fields) {
    const QString key = QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size()));
    object.insert(key, field.number ? QJsonValue(*field.number)
                                    : QJsonValue(QString::fromStdString(field.text)));
  }
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace veltrane::cli
