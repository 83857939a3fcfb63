// SPDX-License-Identifier: MIT
#include "ui/about_dlg.h"

#include <array>

#include "ui/dialog_font.h"
#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

namespace veltrane::ui {

namespace {

// Template 100.
constexpr QSize kAboutBoxSize{235, 55};
// Positions are in dialog units, not pixels: the button ends at 178 + 50 = 228, inside the box's
// width of 235. The version is joined to its text at compile time, so VELTRANE_VERSION has to be a
// string literal.
const std::array<ControlTemplate, 4> kAboutBoxLayout{{
    {kNoId, ControlKind::Icon, ":/icons/veltrane-32.png", {11, 17, 20, 20}, 0, "aboutIcon"},
    {kNoId, ControlKind::Label, "Veltrane V" VELTRANE_VERSION, {40, 10, 119, 8}, 0, "aboutVersion"},
    {kNoId, ControlKind::Label, "Copyright (C) 2026", {40, 25, 119, 8}, 0, "aboutRights"},
    {kNoId, ControlKind::PushButton, "OK", {178, 7, 50, 14}, kTabStop | kDefaultButton | kOkCommand, "aboutOk"},
}};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("About"));
  // The font comes first because the units are measured from it, and both the size and the
  // controls are converted with those units.
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.ToPixels(kAboutBoxSize));
  BuildControls(*this, kAboutBoxLayout, units);
}

}  // namespace veltrane::ui
