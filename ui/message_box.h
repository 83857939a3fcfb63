// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

namespace veltrane::ui {

// A message to the user: the text as given, which the mouse can select to copy, one OK button
// and the warning icon, captioned with the program's name (its file name without the
// extension). Modal; returns once dismissed. Centred over `parent`, or on the screen when
// there is none.
void ShowToolMessage(QWidget* parent, const QString& text);
// The same message, left open while the caller goes on, modal to `parent`'s window: for one
// that comes in its own time, which must not hold up an operation waiting for devices.
void OpenToolMessage(QWidget* parent, const QString& text);

// A warning that asks before going on, captioned and shown like a message, modal to
// `parent`: a button labelled `goOn` and "Cancel", which is the default and Esc's answer.
// True only when the user chose `goOn`.
bool AskToolWarning(QWidget* parent, const QString& text, const QString& goOn);

}  // namespace veltrane::ui
