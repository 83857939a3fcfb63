// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include <array>

namespace veltrane::ui {

// An IPv4 address entry: four parts of up to three digits, 0 to 255 each, written and read as
// dotted text; its dots show as soon as anything is entered, so a part left blank stays
// visible ("10.1.."). It starts blank. Three digits or a dot move the caret on to the next
// part, Backspace at the start of a part moves it back to the end of the one before. Pasted
// text (the keys, the context menu, the middle button, a drop) that is one whole dotted
// address, blanks around it aside, fills all four parts. Whatever it refuses - a fourth digit,
// a part past 255, another key, any other pasted text - changes nothing, and a tip at the
// entry names what it takes.
class IpAddressEntry : public QLineEdit {
  Q_OBJECT

 public:
  explicit IpAddressEntry(QWidget* parent = nullptr);

  // Shows a dotted address, whole or in part ("10.1" shows as "10.1.."); empty text, and text
  // that is no address, blanks the entry. What it shows counts as not edited.
  void SetAddress(const QString& text);
  // "" for a blank entry; otherwise the four parts in dotted decimal, each without leading
  // zeros, a blank part left empty ("10.1..").
  QString Address() const;
  // Whether the text differs from what SetAddress last showed: the user changed it.
  bool Edited() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using Parts = std::array<QString, 4>;
  struct Place {
    int part;
    int offset;  // digits before the caret within the part
  };

  Parts CurrentParts() const;
  // The parts with the selected digits taken out (the dots stay), and where the selection
  // began; without a selection, the parts and the caret's place.
  std::pair<Parts, Place> WithoutSelection() const;
  // Shows the parts with the caret at `place`, selecting the `selected` digits after it.
  void Show(const Parts& parts, Place place, int selected = 0);

  void Type(QChar typed);
  // False when the digit is refused.
  bool TypeDigit(QChar digit);
  void TypeDot();
  void Backspace();
  void DeleteForward();
  void DeleteSelection();
  void CutSelection();
  // False when the text is refused.
  bool PasteText(const QString& text);
  void PasteClipboard();
  // Tells the user at the entry why their input was refused.
  void Refuse(const char* why);

  QString shown_;
  QMetaObject::Connection pendingTip_;  // a refusal to be said again once the focus is back
};

}  // namespace veltrane::ui
