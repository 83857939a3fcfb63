// SPDX-License-Identifier: MIT
#include "ui/dialog_template.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <vector>

#include "ui/control_captions.h"
#include "ui/device_list_box.h"
#include "ui/dialog_units.h"
#include "ui/drop_down_list.h"
#include "ui/group_box.h"
#include "ui/ip_address_entry.h"

namespace veltrane::ui {

namespace {

QWidget* MakePushButton(const ControlTemplate& control, QDialog& dialog) {
  auto* button = new QPushButton(QString::fromUtf8(control.text), &dialog);
  // Only a default button answers Enter by itself; the main window's buttons never do.
  const bool isDefault = control.flags & kDefaultButton;
  button->setAutoDefault(isDefault);
  button->setDefault(isDefault);
  if (control.flags & kOkCommand) QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
  return button;
}

QWidget* MakeLabel(const ControlTemplate& control, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  // Selectable text is drawn through Qt's text layout, which rounds the line height otherwise
  // than plain drawing does. Every label is drawn that way, so that a caption and its value
  // share a baseline to the pixel; only selectable text takes the mouse and the focus
  // (BuildControls), so nothing else can be selected.
  const bool selectable = control.flags & kSelectableText;
  label->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                            : Qt::TextSelectableByMouse);
  // The label's own Copy menu would stand in for the window's.
  if (selectable) label->setContextMenuPolicy(Qt::NoContextMenu);
  label->setText(QString::fromUtf8(control.text));
  label->setAlignment(Qt::AlignLeft |
                      (control.flags & kCentredVertically ? Qt::AlignVCenter : Qt::AlignTop));
  if (control.flags & kSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label;
}

QWidget* MakeEtchedLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  return line;
}

QWidget* MakeIcon(const ControlTemplate& control, QWidget* parent) {
  auto* icon = new QLabel(parent);
  icon->setPixmap(QPixmap(QString::fromUtf8(control.text)));
  return icon;
}

QWidget* MakeControl(const ControlTemplate& control, QDialog& dialog) {
  QWidget* parent = &dialog;
  switch (control.kind) {
    case ControlKind::PushButton: return MakePushButton(control, dialog);
    case ControlKind::Label: return MakeLabel(control, parent);
    case ControlKind::GroupBox: return new GroupBox(QString::fromUtf8(control.text), parent);
    case ControlKind::EtchedLine: return MakeEtchedLine(parent);
    case ControlKind::ListBox: return new DeviceListBox(parent);
    case ControlKind::DropDownList: return new DropDownList(parent);
    case ControlKind::AddressEntry: return new IpAddressEntry(parent);
    case ControlKind::Icon: return MakeIcon(control, parent);
  }
  return nullptr;
}

// Where the control goes in pixels. An icon takes its image's size, and a drop-down list's
// height in the layout includes its open list, so only its closed height is kept.
QRect Placement(const ControlTemplate& control, const QWidget& widget, const DialogUnits& units) {
  QRect pixels = units.ToPixels(control.position);
  if (control.kind == ControlKind::Icon || control.kind == ControlKind::DropDownList) {
    pixels.setHeight(widget.sizeHint().height());
  }
  if (control.kind == ControlKind::Icon) pixels.setWidth(widget.sizeHint().width());
  return pixels;
}

bool IsDecoration(const ControlTemplate& control) {
  if (control.flags & kSelectableText) return false;
  return control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox ||
         control.kind == ControlKind::EtchedLine || control.kind == ControlKind::Icon;
}

// Tab stops take the focus from Tab and the mouse. Selectable text takes it from a click
// only, so that the keys can then select and copy; it stays out of the tab order.
Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& control) {
  if (control.flags & kTabStop) return Qt::StrongFocus;
  return control.flags & kSelectableText ? Qt::ClickFocus : Qt::NoFocus;
}

}  // namespace

std::map<ControlId, QWidget*> BuildControls(QDialog& dialog, std::span<const ControlTemplate> layout,
                                            const DialogUnits& units) {
  std::map<ControlId, QWidget*> byId;
  std::vector<QWidget*> widgets;
  for (const ControlTemplate& control : layout) {
    QWidget* widget = MakeControl(control, dialog);
    if (control.objectName != nullptr) widget->setObjectName(QString::fromUtf8(control.objectName));
    widget->setGeometry(Placement(control, *widget, units));
    widget->setFocusPolicy(FocusPolicyOf(control));
    // Static controls let the mouse through to what lies under them (the dialog, or the list
    // a group box frames), however they are stacked.
    if (IsDecoration(control)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (control.id) byId.emplace(*control.id, widget);
    widgets.push_back(widget);
  }
  ConnectCaptions(layout, widgets);
  return byId;
}

}  // namespace veltrane::ui
