// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <vector>

#include "inventory/device_rows.h"

class QWidget;

// The name the list is saved under: the chosen one, with .csv added where it has no extension.
QString DeviceListFileName(const QString& chosen);

// Writes the rows to `fileName`, as JSON where the name ends in .json and as CSV otherwise,
// atomically: the file holds either what it held before or the whole list. Yields why the
// write failed, or an empty text.
QString WriteDeviceList(const QString& fileName, const std::vector<veltrane::DeviceRow>& rows);

// Asks the user where to save the list, in the desktop's file dialog offering CSV and JSON.
// Empty when they cancel.
QString ChooseDeviceListFile(QWidget& parent);
