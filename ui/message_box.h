// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

// A message to the user: the text as given, one OK button and the warning icon, captioned
// with the program's name (its file name without the extension). Modal; returns once
// dismissed. Centred over `parent`, or on the screen when there is none.
void ShowToolMessage(QWidget* parent, const QString& text);
