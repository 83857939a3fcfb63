// SPDX-License-Identifier: MIT
#include "tests/e2e/robustness/window_session.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>

#include "ui/ip_address_entry.h"

namespace veltrane::robustness {

using ui::CDeviceToolDlg;
using ui::IpAddressEntry;

// A loopback address, as a device on this workstation has: new settings for it pass the
// settings check in the private network without a warning.
const SimDevice kSubject{.name = "Subject",
                         .mac = "02:00:00:00:07:01",
                         .ip = "127.0.7.20",
                         .firmware = "2.05",
                         .description = "under test",
                         .dhcp = false,
                         .mask = "255.255.255.0",
                         .gateway = "127.0.7.1",
                         .dns1 = "127.0.7.2",
                         .dns2 = "127.0.7.3"};
// Differs from the subject in every field, so a panel that mixes the two devices fails. As the
// DHCP device it also covers the disabled address entries and the other protocol choice.
const SimDevice kSound{.name = "Sound",
                       .mac = "02:00:00:00:07:02",
                       .ip = "10.7.0.30",
                       .firmware = "3.10",
                       .description = "the one beside",
                       .dhcp = true,
                       .mask = "255.255.0.0",
                       .gateway = "10.7.0.1",
                       .dns1 = "10.7.0.1",
                       .dns2 = ""};

namespace {

// ExpectShown pairs these by index with its `shown` array, so both must keep the same order and
// length.
constexpr const char* kInformationFields[] = {"firmwareVersionField", "descriptionField",
                                              "macAddressField", "ipAddressField",
                                              "ipStatusField"};
// Paired by index with `entered` in ExpectShown: address, mask, gateway, then the two DNS servers.
constexpr const char* kAddressEntries[] = {"ipAddressEntry", "subnetMaskEntry", "gatewayEntry",
                                           "primaryDnsEntry", "secondaryDnsEntry"};
// The order matters to ExpectNothingShown, whose `enabled` flags line up with these names.
constexpr const char* kButtons[] = {"refreshListButton", "accessViaWebButton", "applyButton",
                                    "aboutButton", "quitButton"};

// Adds the quotes but escapes nothing, so the text must hold no quote, backslash or control
// character.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// `faults` goes in unquoted, as a JSON value of its own: "{}" for a sound device, or an object
// keyed by command number such as {"19": {"status": 1}}.
std::string SimDevice::Json(std::string_view faults) const {
  return "{\"name\":" + Quoted(name) + ",\"mac\":" + Quoted(mac) + ",\"ip\":" + Quoted(ip) +
         ",\"firmware\":" + Quoted(firmware) + ",\"description\":" + Quoted(description) +
         ",\"protocol\":" + Quoted(dhcp ? "dhcp" : "static") + ",\"mask\":" + Quoted(mask) +
         ",\"gateway\":" + Quoted(gateway) + ",\"dns1\":" + Quoted(dns1) +
         ",\"dns2\":" + Quoted(dns2) + ",\"faults\":" + std::string(faults) + "}";
}

// The text must hold six hexadecimal octets, as the number parsed is not checked:
// "02:00:00:00:07:01" gives 2, 0, 0, 0, 7, 1.
MacAddress SimDevice::MacBytes() const {
  MacAddress bytes{};
  // %x writes a whole unsigned int, so the octets are read here first and narrowed to bytes
  // afterwards.
  unsigned octets[6];
  std::sscanf(mac.c_str(), "%x:%x:%x:%x:%x:%x", &octets[0], &octets[1], &octets[2], &octets[3],
              &octets[4], &octets[5]);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(octets[i]);
  return bytes;
}

WindowSession::WindowSession() {
  answerer_ = std::make_unique<fakes::ModalAnswerer>([this](QWidget& opened) {
    if (auto* box = qobject_cast<QMessageBox*>(&opened)) {
      messages_.push_back({box->text(), std::chrono::steady_clock::now()});
    }
    fakes::ModalAnswerer::Dismiss(opened);
  });
}

// The window goes first, while the answerer and `messages_` still exist. Left to member order,
// `messages_` would be destroyed first, although the answerer's callback writes to it.
WindowSession::~WindowSession() {
  window_.reset();
  devsim_.reset();
}

void WindowSession::Open(std::string_view subjectFaults) {
  // The simulator must be up before the window is built, because construction already runs a
  // discovery.
  StartSimulator(subjectFaults);
  window_ = std::make_unique<CDeviceToolDlg>(sockets_);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowSession::StartSimulator(std::string_view subjectFaults) {
  // Without this the new simulator would start while the old one still ran, since an assignment
  // frees the old object last. References taken from devsim() end here; recorded messages stay.
  devsim_.reset();
  devsim_ = std::make_unique<e2e::DevsimProcess>(e2e::DevicesJson{
      "{\"devices\":[" + kSubject.Json(subjectFaults) + "," + kSound.Json("{}") + "]}"});
}

QStringList WindowSession::MessageTexts() const {
  QStringList texts;
  for (const ShownMessage& message : messages_) texts << message.text;
  return texts;
}

void WindowSession::ClickRow(int row) {
  auto* list = Find<QListWidget>("deviceList");
  QVERIFY(list->item(row) != nullptr);
  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

void WindowSession::ClickRefresh() {
  QTest::mouseClick(Find<QPushButton>("refreshListButton"), Qt::LeftButton);
}

void WindowSession::ClickApply() {
  QTest::mouseClick(Find<QPushButton>("applyButton"), Qt::LeftButton);
}

void WindowSession::EnterAddress(const char* entry, const QString& address) {
  auto* typedInto = Find<IpAddressEntry>(entry);
  // Selects the old text, so the first key typed replaces it.
  QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(typedInto, address);
}

void WindowSession::ExpectOutcome(Outcome outcome) {
  switch (outcome) {
    case Outcome::Rediscovered: ExpectNothingShown(); break;
    case Outcome::SubjectShown: ExpectShown(kSubject, 0); break;
    case Outcome::SubjectShownWithNewIp: {
      // Only the address changes, so the mask, gateway and DNS servers must come back as they
      // were. ExpectShown looks for the new address in both the label and the entry.
      SimDevice updated = kSubject;
      updated.ip = kNewIp;
      ExpectShown(updated, 0);
      break;
    }
  }
}

void WindowSession::ExpectUsable() {
  // Counted relative to the start, so messages the test already provoked do not fail the check.
  const qsizetype messagesBefore = static_cast<qsizetype>(messages_.size());
  ClickRow(1);
  ExpectShown(kSound, 1);
  QCOMPARE(static_cast<qsizetype>(messages_.size()), messagesBefore);
}

QStringList WindowSession::Rows() const {
  auto* list = Find<QListWidget>("deviceList");
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

QStringList WindowSession::Playing() const {
  // A stopped simulator's object stays in place, so it is the process id that tells whether any
  // devices can be listed.
  if (devsim_->pid() <= 0) return {};
  return {QString::fromStdString(kSubject.name), QString::fromStdString(kSound.name)};
}

void WindowSession::ExpectShown(const SimDevice& device, int row) {
  QCOMPARE(Rows(), Playing());
  QCOMPARE(Find<QListWidget>("deviceList")->currentRow(), row);
  const std::string shown[] = {device.firmware, device.description, device.mac, device.ip,
                               device.dhcp ? "DHCP" : "Static ip"};
  for (std::size_t i = 0; i < std::size(kInformationFields); ++i) {
    QCOMPARE(Find<QLabel>(kInformationFields[i])->text(), QString::fromStdString(shown[i]));
  }
  const std::string entered[] = {device.ip, device.mask, device.gateway, device.dns1, device.dns2};
  for (std::size_t i = 0; i < std::size(kAddressEntries); ++i) {
    auto* entry = Find<IpAddressEntry>(kAddressEntries[i]);
    QCOMPARE(entry->Address(), QString::fromStdString(entered[i]));
    // A DHCP device's entries still show its addresses but cannot be edited.
    QCOMPARE(entry->isEnabled(), !device.dhcp);
  }
  QCOMPARE(Find<QComboBox>("protocolCombo")->currentIndex(), device.dhcp ? 1 : 0);
  for (const char* button : kButtons) QVERIFY2(Find<QPushButton>(button)->isEnabled(), button);
}

void WindowSession::ExpectNothingShown() {
  QCOMPARE(Rows(), Playing());
  // Checks the selection, not the current row, because Qt tracks the two separately.
  QCOMPARE(Find<QListWidget>("deviceList")->selectedItems().size(), 0);
  for (const char* field : kInformationFields) QCOMPARE(Find<QLabel>(field)->text(), QString());
  for (const char* entry : kAddressEntries) {
    QCOMPARE(Find<IpAddressEntry>(entry)->Address(), QString());
  }
  // In the order of `kButtons`: the second and third, web access and Apply, need a selected
  // device.
  const bool enabled[] = {true, false, false, true, true};
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    QVERIFY2(Find<QPushButton>(kButtons[i])->isEnabled() == enabled[i], kButtons[i]);
  }
}

}  // namespace veltrane::robustness
