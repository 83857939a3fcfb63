// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "inventory/device_rows.h"

namespace veltrane::ui {

// Where a listed device is, for its row's tooltip: its IP address, MAC address, web address
// and the interfaces it was heard on, a line each (a line without a value is left out). The
// device's texts show as plain text, whatever markup they hold.
QString DeviceRowToolTip(const veltrane::DeviceRow& row);

}  // namespace veltrane::ui
