// SPDX-License-Identifier: MIT
// "Access via web": the address composed from the device's record, and what is handed to
// the desktop: only an address whose host is an IPv4 address in dotted decimal. Where the device
// reported none, or the desktop cannot open it, the user is told so.
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <optional>

#include "inventory/web_address.h"
#include "tests/fakes/datagram_bytes.h"
#include "tests/ui/bare_desktop.h"
#include "tests/ui/modal_answerer.h"
#include "tests/ui/opened_urls.h"
#include "tests/ui/window_harness.h"

using veltrane::fakes::BareDesktop;
using veltrane::fakes::DatagramBytes;
using veltrane::fakes::ModalAnswerer;
using veltrane::fakes::OpenedUrls;
using veltrane::fakes::WindowHarness;

namespace {

// Builds the whole text the window must show, so any change of its wording there has to be made
// here too. The argument is the host as displayed, not as the device sent it.
QString NoAddress(const QString& shown) {
  return QStringLiteral("The device reported no usable web address (IP address \"%1\").").arg(shown);
}

// `what` is what the device reported wrong, the scheme last.
QString NoScheme(const QString& what) {
  return QStringLiteral("The device reported no usable web address (%1, neither http nor https).").arg(what);
}

QString NotOpened(const QString& address) {
  return QStringLiteral(
             "The desktop has no program to open the device's web page. Open this address in a web "
             "browser:\n\n%1")
      .arg(address);
}

}  // namespace

class WebAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldComposeTheAddress_data();
  void shouldComposeTheAddress();
  void shouldHandTheSelectedDevicesPageToTheDesktop_data();
  void shouldHandTheSelectedDevicesPageToTheDesktop();

 private:
  // Optional so that it can be built and destroyed around each data row instead of living as long
  // as the test object.
  std::optional<OpenedUrls> opened_;
};

// Qt Test calls this before each data row, so addresses opened in one row cannot count in the
// next.
void WebAccessTest::init() { opened_.emplace(); }

// Runs after a failed row too, since a failing check only returns from the test function.
void WebAccessTest::cleanup() { opened_.reset(); }

void WebAccessTest::shouldComposeTheAddress_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<int>("port");
  QTest::addColumn<int>("scheme");
  QTest::addColumn<QString>("address");  // empty: none
  QTest::newRow("http, 15-character host, port 80")
      << "192.168.100.200" << 80 << 0 << "http://192.168.100.200:80";
  QTest::newRow("https writes its usual port too") << "10.0.0.1" << 443 << 1 << "https://10.0.0.1:443";
  // Read as a signed 16-bit number, 50000 would come out as -15536.
  QTest::newRow("a port above 32767 stays positive") << "10.0.0.1" << 50000 << 0 << "http://10.0.0.1:50000";
  QTest::newRow("the longest, 29 characters")
      << "255.255.255.255" << 65535 << 1 << "https://255.255.255.255:65535";
  // Composing does not judge the host; the window's refusal of an empty one is a row of the other
  // table.
  QTest::newRow("an empty host") << "" << 80 << 0 << "http://:80";
  QTest::newRow("no address for scheme 2") << "10.0.0.1" << 80 << 2 << "";
  QTest::newRow("no address for scheme 255") << "10.0.0.1" << 80 << 255 << "";
}

void WebAccessTest::shouldComposeTheAddress() {
  QFETCH(QString, host);
  QFETCH(int, port);
  QFETCH(int, scheme);
  QFETCH(QString, address);

  const auto composed = veltrane::ComposeWebAddress(host.toStdString(), static_cast<std::uint16_t>(port),
                                                    static_cast<std::uint8_t>(scheme));

  // An empty expected address stands for no result at all, so presence is compared first and the
  // text only where there is one.
  QCOMPARE(composed.has_value(), !address.isEmpty());
  if (composed) QCOMPARE(QString::fromStdString(*composed), address);
}

void WebAccessTest::shouldHandTheSelectedDevicesPageToTheDesktop_data() {
  QTest::addColumn<QByteArray>("ip");
  QTest::addColumn<int>("port");
  QTest::addColumn<int>("scheme");
  QTest::addColumn<QStringList>("opened");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("desktopOpens");  // whether the desktop has a program to open it
  QTest::newRow("http") << QByteArray("10.0.0.7") << 8080 << 0
                        << QStringList{"http://10.0.0.7:8080"} << QStringList{} << true;
  QTest::newRow("https") << QByteArray("10.0.0.7") << 443 << 1
                         << QStringList{"https://10.0.0.7:443"} << QStringList{} << true;
  // Read in decimal, as the address entry shows it.
  QTest::newRow("zero-padded octets") << QByteArray("192.168.001.010") << 80 << 0
                                      << QStringList{"http://192.168.1.10:80"} << QStringList{} << true;
  QTest::newRow("octal-looking octets") << QByteArray("010.0.0.7") << 80 << 0
                                        << QStringList{"http://10.0.0.7:80"} << QStringList{} << true;
  QTest::newRow("a host that is a name") << QByteArray("evil.example") << 80 << 0 << QStringList{}
                                         << QStringList{NoAddress("evil.example")} << true;
  QTest::newRow("a path after the host") << QByteArray("1.2.3.4/x") << 80 << 0 << QStringList{}
                                         << QStringList{NoAddress("1.2.3.4/x")} << true;
  QTest::newRow("an octet above 255") << QByteArray("192.168.1.256") << 80 << 0 << QStringList{}
                                      << QStringList{NoAddress("192.168.1.256")} << true;
  QTest::newRow("no address at all") << QByteArray("") << 80 << 0 << QStringList{}
                                     << QStringList{NoAddress("")} << true;
  QTest::newRow("text shown as the window shows it")
      << QByteArray("1.2.3.4\xE2\x80\xAE<b>") << 80 << 0 << QStringList{}
      << QStringList{NoAddress(QStringLiteral("1.2.3.4\uFFFD<b>"))} << true;
  // The message names what is wrong, not the address that is sound.
  QTest::newRow("an unknown scheme") << QByteArray("10.0.0.7") << 80 << 2 << QStringList{}
                                     << QStringList{NoScheme("web scheme 2")} << true;
  QTest::newRow("the last scheme") << QByteArray("10.0.0.7") << 80 << 255 << QStringList{}
                                   << QStringList{NoScheme("web scheme 255")} << true;
  QTest::newRow("a name and an unknown scheme")
      << QByteArray("nas.local") << 80 << 7 << QStringList{}
      << QStringList{NoScheme("IP address \"nas.local\"; web scheme 7")} << true;
  // The address is said so that the user can open it themselves.
  QTest::newRow("a desktop that cannot open http")
      << QByteArray("10.0.0.7") << 8080 << 0 << QStringList{}
      << QStringList{NotOpened("http://10.0.0.7:8080")} << false;
  QTest::newRow("a desktop that cannot open https")
      << QByteArray("192.168.001.010") << 443 << 1 << QStringList{}
      << QStringList{NotOpened("https://192.168.1.10:443")} << false;
  QTest::newRow("no address and a desktop that cannot open one")
      << QByteArray("evil.example") << 80 << 0 << QStringList{}
      << QStringList{NoAddress("evil.example")} << false;
}

void WebAccessTest::shouldHandTheSelectedDevicesPageToTheDesktop() {
  QFETCH(QByteArray, ip);
  QFETCH(int, port);
  QFETCH(int, scheme);
  QFETCH(QStringList, opened);
  QFETCH(QStringList, messages);
  QFETCH(bool, desktopOpens);
  std::optional<BareDesktop> bareDesktop;
  if (!desktopOpens) bareDesktop.emplace();
  WindowHarness harness;
  auto device = WindowHarness::NumberedDevice(7);
  // A discovery reply of the second form, which carries the scheme.
  device.announcement = DatagramBytes(53)
                            .At(6, {0x02, 0x00, 0x00, 0x00, 0x00, 0x07})
                            .At(12, "0202")
                            .At(16, "Device-7")
                            .At(32, ip.toStdString())
                            .At(48, {static_cast<std::uint8_t>(port), static_cast<std::uint8_t>(port >> 8)})
                            .At(50, {static_cast<std::uint8_t>(scheme)})
                            .At(51, {0x03, 0x00});
  device.replies[18] = veltrane::fakes::NetworkInfoReply(device.mac, 0, ip.toStdString(),
                                                           "255.0.0.0", "10.0.0.1", "", "");
  harness.devices.Add(device);
  harness.Open();
  harness.ClickRow(0);
  QVERIFY(harness.Find("accessViaWebButton")->isEnabled());
  QStringList shown;
  const ModalAnswerer answerer([&](QWidget& box) {
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // To be copied from.
    const bool selectable = text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    shown << (selectable ? text->text() : QStringLiteral("a text that cannot be selected"));
    ModalAnswerer::Dismiss(box);
  });

  QTest::mouseClick(harness.Find("accessViaWebButton"), Qt::LeftButton);

  QCOMPARE(opened_->urls(), opened);
  QCOMPARE(shown, messages);
  QVERIFY(harness.window->isVisible());
}

QTEST_MAIN(WebAccessTest)
#include "web_access_test.moc"
