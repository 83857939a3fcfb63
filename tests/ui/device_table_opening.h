// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1String>
#include <QTest>
#include <QWidget>

#include "tests/ui/window_harness.h"
#include "ui/device_table_window.h"

namespace veltrane::fakes {

// The device table, opened from the main window with Ctrl+T and shown.
inline veltrane::ui::DeviceTableWindow* OpenTable(WindowHarness& harness) {
  QTest::keyClick(harness.window.get(), Qt::Key_T, Qt::ControlModifier);
  auto* table = harness.window->findChild<veltrane::ui::DeviceTableWindow*>(QStringLiteral("deviceTable"));
  if (table != nullptr && !QTest::qWaitForWindowExposed(table)) qWarning("the table was not shown");
  return table;
}

// The control of this object name in `window`.
template <typename T = QWidget>
T* In(QWidget* window, const char* name) {
  return window->findChild<T*>(QLatin1String(name));
}

}  // namespace veltrane::fakes
