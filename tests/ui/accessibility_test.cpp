// SPDX-License-Identifier: MIT
// What a screen reader gets from the main window: each control announced by its caption,
// each information field by its caption and its value, and the tab order walked through the
// accessibility interfaces rather than the widgets.
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "tests/ui/window_harness.h"

using veltrane::fakes::WindowHarness;

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

// The names of the labels that label this control (its captions, to a screen reader).
QStringList LabelledBy(QAccessibleInterface* control) {
  QStringList names;
  for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
    names << label->text(QAccessible::Name);
  }
  return names;
}

// A control's caption the way a screen reader finds it: a label that labels the control,
// or else the control's own name.
QString AnnouncedCaption(QAccessibleInterface* control) {
  const QStringList labels = LabelledBy(control);
  return labels.isEmpty() ? control->text(QAccessible::Name) : labels.join(QLatin1Char(' '));
}

// The window with device 1 (a static device) listed and shown.
void OpenWithDeviceShown(WindowHarness& harness) {
  harness.AddDevice(1);
  harness.Open();
  harness.ClickRow(0);
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void shouldAnnounceEachControlByItsCaption_data();
  void shouldAnnounceEachControlByItsCaption();
  void shouldTabThroughTheControlsByTheirCaptions_data();
  void shouldTabThroughTheControlsByTheirCaptions();
  void shouldPressAButtonThroughItsAccessibleAction();
  void shouldSelectADeviceThroughTheListsAccessibleRows();
};

void AccessibilityTest::initTestCase() {
  // Without an assistive technology asking, Qt answers no relations and sends no events.
  QAccessible::setActive(true);
}

void AccessibilityTest::shouldAnnounceEachControlByItsCaption_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<QString>("name");   // the accessible name, device 1 shown
  QTest::addColumn<QString>("value");  // what a screen reader reads as its value
  const auto field = QAccessible::StaticText;
  const auto entry = QAccessible::EditableText;
  // An information field's value stays its accessible name, with the caption as its label.
  QTest::newRow("firmware version") << "firmwareVersionField" << "Firmware Version:" << field
                                    << "V1.0" << "";
  QTest::newRow("description") << "descriptionField" << "Description:" << field << "Shelf 1"
                               << "";
  QTest::newRow("MAC address") << "macAddressField" << "Mac address:" << field
                               << "02:00:00:00:00:01" << "";
  QTest::newRow("IP address") << "ipAddressField" << "IP address:" << field << "10.0.0.1" << "";
  QTest::newRow("IP status") << "ipStatusField" << "IP status:" << field << "Static ip" << "";
  // On Linux a combo box's name is its current item; its caption comes as its label.
  QTest::newRow("protocol") << "protocolCombo" << "Protocol:" << QAccessible::ComboBox
                            << "Static IP" << "Static IP";
  QTest::newRow("IP address entry") << "ipAddressEntry" << "IP address:" << entry
                                    << "IP address:" << "10.0.0.1";
  QTest::newRow("subnet mask") << "subnetMaskEntry" << "Subnet mask:" << entry << "Subnet mask:"
                               << "255.255.255.0";
  QTest::newRow("gateway") << "gatewayEntry" << "Default gateway:" << entry
                           << "Default gateway:" << "10.0.0.254";
  QTest::newRow("primary DNS") << "primaryDnsEntry" << "Primary dns:" << entry << "Primary dns:"
                               << "10.0.0.253";
  QTest::newRow("secondary DNS") << "secondaryDnsEntry" << "Secondary dns:" << entry
                                 << "Secondary dns:" << "10.0.0.252";
  // A list answers its name for every text; its rows are its children.
  QTest::newRow("device list") << "deviceList" << "Device list" << QAccessible::List
                               << "Device list" << "Device list";
}

void AccessibilityTest::shouldAnnounceEachControlByItsCaption() {
  QFETCH(QString, control);
  QFETCH(QString, caption);
  QFETCH(QAccessible::Role, role);
  QFETCH(QString, name);
  QFETCH(QString, value);
  WindowHarness harness;
  OpenWithDeviceShown(harness);

  QAccessibleInterface* accessible = Accessible(harness.Find(control.toLatin1().constData()));
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->role(), role);
  QCOMPARE(AnnouncedCaption(accessible), caption);
  QCOMPARE(accessible->text(QAccessible::Name), name);
  QCOMPARE(accessible->text(QAccessible::Value), value);
}

void AccessibilityTest::shouldTabThroughTheControlsByTheirCaptions_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<QStringList>("captions");
  const QStringList forward{"Refresh list", "Access via web", "Apply", "About", "Quit",
                            "Device list", "Protocol:", "IP address:", "Subnet mask:",
                            "Default gateway:", "Primary dns:", "Secondary dns:", "Refresh list"};
  QTest::newRow("Tab") << Qt::Key_Tab << forward;
  QTest::newRow("Shift+Tab") << Qt::Key_Backtab << QStringList(forward.rbegin(), forward.rend());
}

void AccessibilityTest::shouldTabThroughTheControlsByTheirCaptions() {
  QFETCH(Qt::Key, key);
  QFETCH(QStringList, captions);
  WindowHarness harness;
  OpenWithDeviceShown(harness);
  harness.Find("refreshListButton")->setFocus();
  QAccessibleInterface* window = Accessible(harness.window.get());

  QStringList heard;
  for (qsizetype step = 0; step < captions.size(); ++step) {
    QAccessibleInterface* focused = window->focusChild();
    QVERIFY(focused != nullptr);
    QVERIFY(focused->state().focused);
    // In the list the focus is on its current row, which has no widget of its own.
    QAccessibleInterface* control = focused->object() ? focused : focused->parent();
    QCOMPARE(control->object(), QApplication::focusWidget());
    heard << AnnouncedCaption(control);
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  QCOMPARE(heard, captions);
}

void AccessibilityTest::shouldPressAButtonThroughItsAccessibleAction() {
  WindowHarness harness;
  harness.Open();
  QAccessibleInterface* refresh = Accessible(harness.Find("refreshListButton"));
  QCOMPARE(refresh->role(), QAccessible::Button);
  QVERIFY(refresh->actionInterface()->actionNames().contains(
      QAccessibleActionInterface::pressAction()));

  refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

  // The press is an animated click, which ends on a timer.
  QTRY_COMPARE(harness.RequestsSent(0), 2);  // the first discovery, and the one pressed for
}

void AccessibilityTest::shouldSelectADeviceThroughTheListsAccessibleRows() {
  WindowHarness harness;
  harness.AddDevice(1);
  harness.AddDevice(2);
  harness.Open();
  QAccessibleInterface* list = Accessible(harness.Find("deviceList"));
  QCOMPARE(list->childCount(), 2);
  QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Device-2"));
  QAccessibleTableInterface* rows = list->tableInterface();
  QVERIFY(rows != nullptr);

  QVERIFY(rows->selectRow(1));

  QCOMPARE(harness.RequestsSent(16), 1);  // the details query for the device chosen
  QCOMPARE(Accessible(harness.Find("descriptionField"))->text(QAccessible::Name),
           QStringLiteral("Shelf 2"));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
