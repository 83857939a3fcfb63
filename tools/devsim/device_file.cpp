// SPDX-License-Identifier: MIT
#include "device_file.h"

#include <arpa/inet.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

namespace devsim {

namespace {

using enum Field;

// Far more than any set of devices takes, and little enough to read at once.
constexpr qint64 kMaxFileBytes = 1 << 20;

struct ByteName {
  const char* name;
  unsigned value;
};
constexpr ByteName kProtocolNames[] = {{"static", 0}, {"dhcp", 1}};
constexpr ByteName kSchemeNames[] = {{"http", 0}, {"https", 1}};

// A device field as the file gives it: a text of at most the field's width in UTF-8 bytes,
// or a number that fits the field's width (or one of its names).
struct JsonField {
  const char* key;
  Field field;
  bool isText;
  // Empty for a field that takes plain numbers; ReadField then finds no match for a string value
  // and rejects it.
  std::span<const ByteName> names = {};
};
constexpr JsonField kJsonFields[] = {
    {"name", Name, true},
    {"ip", IpAddress, true},
    {"webPort", WebPort, false},
    {"webScheme", WebScheme, false, kSchemeNames},
    {"tag", Tag, true},
    {"firmware", Firmware, true},
    {"flag", Flag, false},
    {"description", Description, true},
    {"date", Date, true},
    {"time", Time, true},
    {"timeZone", TimeZone, false},
    {"protocol", Protocol, false, kProtocolNames},
    {"mask", SubnetMask, true},
    {"gateway", Gateway, true},
    {"dns1", PrimaryDns, true},
    {"dns2", SecondaryDns, true},
};
// Keys of a device besides its fields.
constexpr const char* kMacKey = "mac";
constexpr const char* kFormKey = "form";
constexpr const char* kFaultsKey = "faults";
constexpr const char* kBytesKey = "bytes";
constexpr const char* kWebListenKey = "webListen";
constexpr const char* kSendsFromKey = "sendsFrom";
constexpr const char* kAppearKey = "appearMs";
constexpr const char* kLeaveKey = "leaveMs";

constexpr double kMaxDelayMs = 3'600'000;
constexpr double kMaxScheduleMs = 7 * 24 * 3'600'000.0;  // the simulator's longest run
constexpr double kMaxDatagram = 65'507;  // the largest UDP payload over IPv4

// Reads one device, with the device named in every complaint.
class DeviceReader {
 public:
  // The index counts from 0 but messages count from 1, so the first entry is "device 1". The name
  // is added only if it is a string; a wrongly typed name is left for ReadField to report.
  DeviceReader(const std::string& path, int index, const QJsonObject& object)
      : object_(object), where_(path + ": device " + std::to_string(index + 1)) {
    if (object.value("name").isString()) {
      where_ += " (\"" + object.value("name").toString().toStdString() + "\")";
    }
  }

  Device Read() const {
    CheckKeys();
    Device device;
    if (!object_.contains(kMacKey)) Fail(kMacKey, "is missing");
    device.mac = ReadMac(kMacKey, object_.value(kMacKey));
    device.SetForm(ReadForm());
    for (const JsonField& field : kJsonFields) {
      if (object_.contains(field.key)) ReadField(field, device);
    }
    if (object_.contains(kFaultsKey)) device.faults = ReadFaults(object_.value(kFaultsKey));
    if (object_.contains(kWebListenKey)) device.webListen = ReadBool(kWebListenKey, object_.value(kWebListenKey));
    if (object_.contains(kSendsFromKey)) device.sendsFrom = ReadAddress(kSendsFromKey, object_.value(kSendsFromKey));
    ReadSchedule(device);
    return device;
  }

 private:
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw DeviceFileError(where_ + ": " + key + " " + what);
  }

  void CheckKeys() const {
    QStringList known{kMacKey, kFormKey, kFaultsKey, kWebListenKey, kSendsFromKey, kAppearKey, kLeaveKey};
    for (const JsonField& field : kJsonFields) known << field.key;
    for (const QString& key : object_.keys()) {
      if (!known.contains(key)) Fail(key.toStdString(), "is not a device field");
    }
  }

  void ReadSchedule(Device& device) const {
    const auto milliseconds = [this](const char* key) {
      return std::chrono::milliseconds(
          static_cast<long>(ReadNumber(key, object_.value(key), kMaxScheduleMs)));
    };
    if (object_.contains(kAppearKey)) device.appearAt = milliseconds(kAppearKey);
    if (object_.contains(kLeaveKey)) {
      device.leaveAt = milliseconds(kLeaveKey);
      if (*device.leaveAt <= device.appearAt) Fail(kLeaveKey, "must be above appearMs");
    }
  }

  Form ReadForm() const {
    if (!object_.contains(kFormKey)) return Form::First;
    const QJsonValue form = object_.value(kFormKey);
    if (form.isDouble() && form.toDouble() == 1) return Form::First;
    if (form.isDouble() && form.toDouble() == 2) return Form::Second;
    Fail(kFormKey, "must be 1 or 2");
  }

  // Stores one value the file holds. The range checks here are what SetText and SetNumber rely on,
  // since neither checks that its argument fits.
  void ReadField(const JsonField& field, Device& device) const {
    const QJsonValue value = object_.value(field.key);
    const std::size_t width = WidthOf(field.field);
    if (field.isText) {
      const QByteArray text = ReadText(field.key, value);
      // Counts UTF-8 bytes, not characters: a name of nine two-byte letters has 18 bytes and is
      // refused for the 16-byte field. A text of exactly the full width is accepted and leaves no
      // zero at its end.
      if (static_cast<std::size_t>(text.size()) > width) {
        Fail(field.key, "\"" + text.toStdString() + "\" has " + std::to_string(text.size()) +
                            " bytes, at most " + std::to_string(width));
      }
      device.SetText(field.field, text.toStdString());
      return;
    }
    // A string must match one of the field's names exactly, case included; "dhcp" stores 1. The
    // same field also takes a plain number, which need not be one of the named values.
    if (value.isString()) {
      for (const ByteName& name : field.names) {
        if (value.toString() == QLatin1String(name.name)) {
          device.SetNumber(field.field, name.value);
          return;
        }
      }
      Fail(field.key, "\"" + value.toString().toStdString() + "\" is not one of its names");
    }
    // The number fields in the table are one or two bytes wide, so two limits are enough. A
    // webPort of 8080 (0x1F90) passes and is stored as the bytes 0x90, 0x1F.
    const double max = width == 1 ? 255 : 65535;
    device.SetNumber(field.field, static_cast<unsigned>(ReadNumber(field.key, value, max)));
  }

  // A text in UTF-8, or {"bytes": "hex digits"} for bytes that are not UTF-8 text.
  QByteArray ReadText(const std::string& key, const QJsonValue& value) const {
    if (value.isString()) return value.toString().toUtf8();
    const QJsonObject object = value.toObject();
    const QString digits = object.value(kBytesKey).toString();
    // fromHex skips characters that are not hexadecimal digits, so its result alone cannot show
    // bad input; the digits are checked separately. An odd count is refused too, as it would leave
    // half a byte.
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    const bool hex = digits.size() % 2 == 0 &&
                     std::all_of(digits.begin(), digits.end(), [](QChar c) {
                       return QStringView(u"0123456789abcdefABCDEF").contains(c);
                     });
    // The conversions above give empty results for a value of the wrong type, so it is enough to
    // judge the type here, after them. An object with a second key is refused, while {"bytes": ""}
    // passes as an empty text.
    if (!value.isObject() || object.size() != 1 || !object.value(kBytesKey).isString() || !hex) {
      Fail(key, "must be a text or {\"bytes\": \"hexadecimal digits\"}");
    }
    return bytes;
  }

  // Builds the map from command number to faults. JSON keys are strings, so each is parsed as a
  // number and must be one of kAnsweredCommands.
  std::map<std::uint16_t, CommandFaults> ReadFaults(const QJsonValue& value) const {
    if (!value.isObject()) Fail(kFaultsKey, "must be an object keyed by command");
    std::map<std::uint16_t, CommandFaults> faults;
    const QJsonObject byCommand = value.toObject();
    for (const QString& key : byCommand.keys()) {
      const std::string where = std::string(kFaultsKey) + "." + key.toStdString();
      bool isNumber = false;
      const unsigned command = key.toUInt(&isNumber);
      // Compares the full unsigned value before it is narrowed to 16 bits below; otherwise 65552
      // (65536 + 16) would pass as command 16.
      if (!isNumber || std::find(kAnsweredCommands.begin(), kAnsweredCommands.end(), command) ==
                           kAnsweredCommands.end()) {
        Fail(where, "is not a command a device answers (0, 16, 18, 19)");
      }
      if (!byCommand.value(key).isObject()) Fail(where, "must be an object");
      faults[static_cast<std::uint16_t>(command)] =
          ReadCommandFaults(where, byCommand.value(key).toObject());
    }
    return faults;
  }

  // Starts with no faults and changes just those the object names, so an empty object is valid.
  // The path in `where`, such as "faults.16", is extended with the key, giving complaints like
  // "faults.16.delayMs must be ...".
  CommandFaults ReadCommandFaults(const std::string& where, const QJsonObject& object) const {
    CommandFaults faults;
    for (const QString& key : object.keys()) {
      const std::string name = where + "." + key.toStdString();
      const QJsonValue value = object.value(key);
      if (key == "silent") {
        faults.silent = ReadBool(name, value);
      } else if (key == "twice") {
        faults.twice = ReadBool(name, value);
      } else if (key == "delayMs") {
        faults.delay =
            std::chrono::milliseconds(static_cast<long>(ReadNumber(name, value, kMaxDelayMs)));
      } else if (key == "status") {
        faults.status = static_cast<std::uint16_t>(ReadNumber(name, value, 65535));
      } else if (key == "strayCommand") {
        faults.strayCommand = static_cast<std::uint16_t>(ReadNumber(name, value, 65535));
      } else if (key == "strayMac") {
        faults.strayMac = ReadMac(name, value);
      } else if (key == "length") {
        // A length of 0 is valid and differs from leaving the key out, which keeps the optional
        // empty.
        faults.length = static_cast<std::size_t>(ReadNumber(name, value, kMaxDatagram));
      } else {
        Fail(name,
             "is not a fault (silent, delayMs, twice, status, strayCommand, strayMac, length)");
      }
    }
    return faults;
  }

  in_addr ReadAddress(const std::string& key, const QJsonValue& value) const {
    in_addr address{};
    if (!value.isString() || ::inet_pton(AF_INET, value.toString().toStdString().c_str(), &address) != 1) {
      Fail(key, "must be an IPv4 address in dotted decimal");
    }
    return address;
  }

  bool ReadBool(const std::string& key, const QJsonValue& value) const {
    if (!value.isBool()) Fail(key, "must be true or false");
    return value.toBool();
  }

  // Returns a whole number from 0 to `max`, which lets callers cast to an integer type that holds
  // `max` without losing anything.
  double ReadNumber(const std::string& key, const QJsonValue& value, double max) const {
    const double number = value.toDouble(-1);
    // Text and other types are caught by isDouble, and fractions by trunc: 5.5 becomes 5, which
    // differs, while 5.0 is accepted.
    if (!value.isDouble() || number < 0 || number > max || std::trunc(number) != number) {
      Fail(key, "must be a whole number from 0 to " + std::to_string(static_cast<long>(max)));
    }
    return number;
  }

  Mac ReadMac(const std::string& key, const QJsonValue& value) const {
    const QStringList octets = value.toString().split(':');
    Mac mac{};
    // Checking the count first keeps the indexing below in range. The loop stops at the first bad
    // octet.
    bool valid = value.isString() && octets.size() == static_cast<qsizetype>(mac.size());
    for (std::size_t i = 0; valid && i < mac.size(); ++i) {
      bool isHex = false;
      const QString& octet = octets[static_cast<qsizetype>(i)];
      // The cast may drop bits, as "1ff" would become 0xFF, but the length test below then marks
      // the octet bad and the MAC is never returned.
      mac[i] = static_cast<std::uint8_t>(octet.toUInt(&isHex, 16));
      // Two hexadecimal digits exactly: no sign, no blanks.
      valid =
          isHex && octet.size() == 2 && octet[0].isLetterOrNumber() && octet[1].isLetterOrNumber();
    }
    if (!valid) {
      Fail(key, "\"" + value.toString().toStdString() +
                    "\" is not six octets in hexadecimal like 00:11:22:33:44:55");
    }
    return mac;
  }

  QJsonObject object_;
  // Opening of each complaint, such as: devices.json: device 2 ("NAS").
  std::string where_;
};

}  // namespace

// Goes from file type to size, JSON syntax, top-level shape and then each device, in file order.
// One bad device fails the whole file; an empty array gives an empty vector.
std::vector<Device> ReadDevicesFile(const std::string& path) {
  // A pipe would hold the open up until a writer comes, a device such as /dev/zero never
  // ends; one that is missing or unreadable is reported by the open below.
  std::error_code statusError;
  // The overload with an error code does not throw, so a failed lookup does not escape as a
  // filesystem exception. The code itself is not needed: exists() is false for such a status, and
  // the open goes on to report the cause.
  const std::filesystem::file_status status = std::filesystem::status(path, statusError);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw DeviceFileError(path + ": not a regular file");
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw DeviceFileError(path + ": cannot be read: " + file.errorString().toStdString());
  }
  // One byte past the limit tells a file that is too large, also one that grew meanwhile.
  const QByteArray text = file.read(kMaxFileBytes + 1);
  if (text.size() > kMaxFileBytes) {
    throw DeviceFileError(path + ": larger than " + std::to_string(kMaxFileBytes) +
                          " bytes (1 MiB), the most a devices file may hold");
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  // The parser returns a null document when parsing fails, with the offset and reason in `error`.
  if (document.isNull()) {
    throw DeviceFileError(path + ": not valid JSON at offset " + std::to_string(error.offset) +
                          ": " + error.errorString().toStdString());
  }
  const QJsonObject top = document.object();
  // For a top-level array, object() returns an empty object, so looking up "devices" is harmless.
  // The size test refuses extra keys beside it.
  if (!document.isObject() || !top.value("devices").isArray() || top.size() != 1) {
    throw DeviceFileError(path + ": must be an object with one key, \"devices\", an array");
  }
  std::vector<Device> devices;
  const QJsonArray entries = top.value("devices").toArray();
  for (int i = 0; i < entries.size(); ++i) {
    if (!entries[i].isObject()) {
      throw DeviceFileError(path + ": device " + std::to_string(i + 1) + " is not an object");
    }
    devices.push_back(DeviceReader(path, i, entries[i].toObject()).Read());
  }
  return devices;
}

}  // namespace devsim
