// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include <map>
#include <optional>
#include <span>

#include "inventory/window_ops.h"

class QDialog;
class QWidget;

namespace veltrane::ui {

class DialogUnits;

enum class ControlKind {
  PushButton,
  Label,         // static text
  GroupBox,
  EtchedLine,    // horizontal
  ListBox,       // the device list
  DropDownList,  // a combo box that only offers its items
  AddressEntry,  // IPv4 address
  Icon,          // `text` names the image resource
};

// Style flags of a control.
enum ControlFlag : unsigned {
  kTabStop = 1u << 0,
  kDefaultButton = 1u << 1,
  kSunken = 1u << 2,            // a read-only field framed as sunk into the dialog
  kCentredVertically = 1u << 3,
  kSelectableText = 1u << 4,    // read-only text the user can select and copy
  kOkCommand = 1u << 5,         // the dialog's OK command: a click accepts the dialog
};

// The identifier of a control nothing addresses.
inline constexpr std::optional<ControlId> kNoId = std::nullopt;

// One control of a dialog layout, as the layout lists it.
struct ControlTemplate {
  std::optional<ControlId> id;
  ControlKind kind;
  const char* text;  // UTF-8
  QRect position;    // dialog units
  unsigned flags;
  const char* objectName;  // nullptr for controls nothing looks up
};

// Creates the controls on `dialog` in layout order, which is also the tab order, placed in
// the dialog's units. Yields the controls that have an id, by id.
std::map<ControlId, QWidget*> BuildControls(QDialog& dialog, std::span<const ControlTemplate> layout,
                                            const DialogUnits& units);

}  // namespace veltrane::ui
