// SPDX-License-Identifier: MIT
#include "ui/ip_address_entry.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace veltrane::ui {

namespace {

constexpr int kParts = 4;
constexpr int kPartDigits = 3;
constexpr int kMaxPart = 255;
constexpr int kMaxLength = 15;  // "255.255.255.255"
constexpr QChar kDot = QLatin1Char('.');

// What the entry says where it refuses input.
constexpr char kPartRangeTip[] = "Each part of an IPv4 address is a number from 0 to 255.";
constexpr char kWholeAddressTip[] =
    "Only a whole IPv4 address can be pasted here:\nfour numbers from 0 to 255 with dots between them.";

using Parts = std::array<QString, kParts>;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsPart(const QString& part) {
  return part.size() <= kPartDigits && std::all_of(part.begin(), part.end(), IsDigit) &&
         (part.isEmpty() || part.toInt() <= kMaxPart);
}

// Up to four dotted parts, each blank or up to three digits of at most 255 ("10.1", "1..3.4",
// ""); the parts not written are blank.
std::optional<Parts> PartsOf(const QString& text) {
  const QStringList written = text.split(kDot);
  if (written.size() > kParts || !std::all_of(written.begin(), written.end(), IsPart)) return std::nullopt;
  Parts parts;
  std::copy(written.begin(), written.end(), parts.begin());
  return parts;
}

bool IsBlank(const Parts& parts) {
  return std::all_of(parts.begin(), parts.end(), [](const QString& part) { return part.isEmpty(); });
}

// All four parts with their dots, or nothing at all for a blank entry.
QString TextOf(const Parts& parts) {
  return IsBlank(parts) ? QString() : QStringList(parts.begin(), parts.end()).join(kDot);
}

// Keeps what the line edit changes by its own means (undo, drops, middle-click, input
// methods) in the entry's form: parts missing at the end are added blank, anything that is
// not four parts of an address is refused.
class AddressForm final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    const std::optional<Parts> parts = PartsOf(input);
    if (!parts) return Invalid;
    input = TextOf(*parts);
    position = std::min(position, static_cast<int>(input.size()));
    return Acceptable;
  }
};

}  // namespace

IpAddressEntry::IpAddressEntry(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxLength);
  setValidator(new AddressForm(this));
}

void IpAddressEntry::SetAddress(const QString& text) {
  const std::optional<Parts> parts = PartsOf(text);
  setText(parts ? TextOf(*parts) : QString());
  shown_ = this->text();
}

QString IpAddressEntry::Address() const {
  const Parts parts = CurrentParts();
  if (IsBlank(parts)) return {};
  QStringList numbers;
  for (const QString& part : parts) numbers << (part.isEmpty() ? part : QString::number(part.toInt()));
  return numbers.join(kDot);
}

bool IpAddressEntry::Edited() const { return text() != shown_; }

void IpAddressEntry::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) return PasteClipboard();
  if (event->matches(QKeySequence::Cut)) return CutSelection();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && event->key() == Qt::Key_Backspace) return Backspace();
  if (plain && event->key() == Qt::Key_Delete) return DeleteForward();
  const QString typed = event->text();
  if (plain && typed.size() == 1 && typed.front().isPrint()) {
    // The keypad's decimal key gives a comma in some layouts; it means the dot here.
    const bool keypadComma = typed.front() == QLatin1Char(',') && (event->modifiers() & Qt::KeypadModifier);
    return Type(keypadComma ? kDot : typed.front());
  }
  QLineEdit::keyPressEvent(event);
}

void IpAddressEntry::contextMenuEvent(QContextMenuEvent* event) {
  // The standard menu's own editing would put text in past the parts' rules. Its actions are
  // known by their captions, in the line edit's own (translated) words before the shortcut's
  // tab: the whole caption, since in a language one caption may begin another.
  struct MenuEdit {
    QString caption;
    void (IpAddressEntry::*edit)();
  };
  const MenuEdit edits[] = {{QLineEdit::tr("&Paste"), &IpAddressEntry::PasteClipboard},
                            {QLineEdit::tr("Cu&t"), &IpAddressEntry::CutSelection},
                            {QLineEdit::tr("Delete"), &IpAddressEntry::DeleteSelection}};
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    for (const MenuEdit& edit : edits) {
      if (action->text().section(QLatin1Char('\t'), 0, 0) != edit.caption) continue;
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, edit.edit);
    }
  }
  menu->exec(event->globalPos());
  delete menu;
}

// The middle button pastes the selection where the desktop keeps one; the line edit's own
// paste would put it in at the caret past the parts' rules.
void IpAddressEntry::mouseReleaseEvent(QMouseEvent* event) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() != Qt::MiddleButton || isReadOnly() || !clipboard->supportsSelection()) {
    return QLineEdit::mouseReleaseEvent(event);
  }
  PasteText(clipboard->text(QClipboard::Selection));
  event->accept();
}

// A dropped text is pasted; one that is refused goes back to where it came from.
void IpAddressEntry::dropEvent(QDropEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) return QLineEdit::dropEvent(event);
  if (!PasteText(event->mimeData()->text())) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

IpAddressEntry::Parts IpAddressEntry::CurrentParts() const { return PartsOf(text()).value_or(Parts{}); }

namespace {

// The part and offset of a position in the text of `parts`.
std::pair<int, int> PlaceAt(const Parts& parts, int position) {
  int part = 0;
  while (part < kParts - 1 && position > parts[static_cast<std::size_t>(part)].size()) {
    position -= static_cast<int>(parts[static_cast<std::size_t>(part)].size()) + 1;
    ++part;
  }
  return {part, std::min(position, static_cast<int>(parts[static_cast<std::size_t>(part)].size()))};
}

int PositionOf(const Parts& parts, int part, int offset) {
  int position = offset;
  for (int before = 0; before < part; ++before) {
    position += static_cast<int>(parts[static_cast<std::size_t>(before)].size()) + 1;
  }
  return position;
}

}  // namespace

std::pair<IpAddressEntry::Parts, IpAddressEntry::Place> IpAddressEntry::WithoutSelection() const {
  Parts parts = CurrentParts();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const auto [fromPart, fromOffset] = PlaceAt(parts, start);
  if (hasSelectedText()) {
    const auto [toPart, toOffset] = PlaceAt(parts, selectionEnd());
    for (int part = fromPart; part <= toPart; ++part) {
      QString& digits = parts[static_cast<std::size_t>(part)];
      const int begin = part == fromPart ? fromOffset : 0;
      const int end = part == toPart ? toOffset : static_cast<int>(digits.size());
      digits.remove(begin, end - begin);
    }
  }
  return {parts, {fromPart, fromOffset}};
}

void IpAddressEntry::Show(const Parts& parts, Place place, int selected) {
  const QString shown = TextOf(parts);
  if (shown != text()) {
    // Through the line edit's own editing, so that undo can take it back.
    selectAll();
    insert(shown);
  }
  if (shown.isEmpty()) return;
  const int position = PositionOf(parts, place.part, place.offset);
  if (selected > 0) {
    setSelection(position, selected);
  } else {
    setCursorPosition(position);
  }
}

void IpAddressEntry::Type(QChar typed) {
  // A dot with no part to move on to is no mistake worth a word: the caret stays.
  if (typed == kDot) return TypeDot();
  if (!IsDigit(typed) || !TypeDigit(typed)) Refuse(kPartRangeTip);
}

bool IpAddressEntry::TypeDigit(QChar digit) {
  auto [parts, place] = WithoutSelection();
  QString& part = parts[static_cast<std::size_t>(place.part)];
  const QString typed = QString(part).insert(place.offset, digit);
  if (!IsPart(typed)) return false;  // a fourth digit, or past 255
  part = typed;
  ++place.offset;
  if (place.offset < kPartDigits || place.part == kParts - 1) {
    Show(parts, place);
    return true;
  }
  // A full part: on to the next, whose digits the next keys replace.
  const Place next{place.part + 1, 0};
  Show(parts, next, static_cast<int>(parts[static_cast<std::size_t>(next.part)].size()));
  return true;
}

void IpAddressEntry::TypeDot() {
  const Parts parts = CurrentParts();
  const auto [part, offset] = PlaceAt(parts, hasSelectedText() ? selectionStart() : cursorPosition());
  if (part == kParts - 1) return;
  // Three digits already moved the caret here: the dot typed after them is done.
  const QString& here = parts[static_cast<std::size_t>(part)];
  const bool justMovedOn = part > 0 && offset == 0 &&
                           parts[static_cast<std::size_t>(part - 1)].size() == kPartDigits &&
                           (!hasSelectedText() || selectedText() == here);
  if (justMovedOn || IsBlank(parts)) return;
  Show(parts, {part + 1, 0}, static_cast<int>(parts[static_cast<std::size_t>(part + 1)].size()));
}

void IpAddressEntry::Backspace() {
  if (hasSelectedText()) return DeleteSelection();
  auto [parts, place] = WithoutSelection();
  if (place.offset == 0) {
    if (place.part > 0) setCursorPosition(cursorPosition() - 1);  // to the previous part's end
    return;
  }
  parts[static_cast<std::size_t>(place.part)].remove(--place.offset, 1);
  Show(parts, place);
}

void IpAddressEntry::DeleteForward() {
  if (hasSelectedText()) return DeleteSelection();
  auto [parts, place] = WithoutSelection();
  QString& part = parts[static_cast<std::size_t>(place.part)];
  if (place.offset == part.size()) return;
  part.remove(place.offset, 1);
  Show(parts, place);
}

void IpAddressEntry::DeleteSelection() {
  const auto [parts, place] = WithoutSelection();
  Show(parts, place);
}

void IpAddressEntry::CutSelection() {
  if (!hasSelectedText()) return;
  copy();
  DeleteSelection();
}

bool IpAddressEntry::PasteText(const QString& text) {
  // Taken key by key, "10.0.0.5:80" would become 10.0.0.58: only a whole address goes in.
  const std::optional<Parts> whole = PartsOf(text.trimmed());
  if (!whole || std::any_of(whole->begin(), whole->end(), [](const QString& p) { return p.isEmpty(); })) {
    Refuse(kWholeAddressTip);
    return false;
  }
  Show(*whole, {kParts - 1, static_cast<int>(whole->back().size())});
  return true;
}

void IpAddressEntry::PasteClipboard() { PasteText(QGuiApplication::clipboard()->text()); }

void IpAddressEntry::Refuse(const char* why) {
  // Below the caret, where the user is looking; moving the mouse off the entry hides it.
  const auto show = [this, text = QString::fromUtf8(why)] {
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), text, this, rect());
  };
  disconnect(pendingTip_);
  show();
  const QWindow* focus = QGuiApplication::focusWindow();
  if (focus != nullptr && focus->type() != Qt::Popup) return;
  // The context menu's Paste comes once the menu has closed and before the desktop has given
  // the focus back to the window, which hides the tip: it is shown again then.
  const QWindow* ours = window()->windowHandle();
  pendingTip_ = connect(qApp, &QGuiApplication::focusWindowChanged, this, [show, ours](const QWindow* now) {
    if (now == ours) show();
  }, Qt::SingleShotConnection);
}

}  // namespace veltrane::ui
