// SPDX-License-Identifier: MIT
#include "ui/about_dlg.h"

#include <QPushButton>

#include <array>

#include "ui/dialog_font.h"
#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

namespace {

constexpr int kOkId = 1;

// Template 100.
constexpr QSize kAboutBoxSize{235, 55};
const std::array<ControlTemplate, 4> kAboutBoxLayout{{
    {kNoId, ControlKind::Icon, ":/icons/veltrane-32.png", {11, 17, 20, 20}, 0, "aboutIcon"},
    {kNoId, ControlKind::Label, "Veltrane V" VELTRANE_VERSION, {40, 10, 119, 8}, 0, "aboutVersion"},
    {kNoId, ControlKind::Label, "Copyright (C) 2026", {40, 25, 119, 8}, 0, "aboutRights"},
    {kOkId, ControlKind::PushButton, "OK", {178, 7, 50, 14}, kTabStop | kDefaultButton, "aboutOk"},
}};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("About"));
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.ToPixels(kAboutBoxSize));
  const auto controls = BuildControls(*this, kAboutBoxLayout, units);
  connect(static_cast<QPushButton*>(controls.at(kOkId)), &QPushButton::clicked, this,
          &QDialog::accept);
}
