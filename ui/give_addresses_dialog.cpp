// SPDX-License-Identifier: MIT
#include "ui/give_addresses_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inventory/ipv4_address.h"

namespace veltrane::ui {

namespace {

// Builds a dialog that asks for an address range, optional network settings and an order for a
// number of selected devices fixed when it is made. One table drives the form: the field number is
// at once the index into the table, the entries, the problem labels and the grid rows. Check()
// judges all the fields together and writes its findings beside them, and accept() closes the
// dialog only when there are none. Entries() then parses the same texts again and hands them over,
// so call it after the dialog was accepted.
struct FieldText {
  const char* objectName;
  const char* caption;     // with its mnemonic
  const char* name;        // for a screen reader
  bool required;
};

// The rows must stand in the order of the field constants, since the code reaches them by index.
// The first string of each QT_TRANSLATE_NOOP must stay the full class name, because tr() looks the
// texts up under it.
constexpr std::array<FieldText, GiveAddressesDialog::kFieldCount> kFields{{
    {"firstAddress", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "&First address:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "First address of the range"), true},
    {"lastAddress", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "&Last address:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "Last address of the range"), true},
    {"mask", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "Subnet &mask:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "Subnet mask"), false},
    {"gateway", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "Default &gateway:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "Default gateway"), false},
    {"dns1", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "&DNS server 1:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "DNS server 1"), false},
    {"dns2", QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "DNS &server 2:"),
     QT_TRANSLATE_NOOP("veltrane::ui::GiveAddressesDialog", "DNS server 2"), false},
}};

// Empty and malformed text both yield nullopt, so a caller that must tell them apart tests for
// empty text first, as Check() does.
std::optional<std::uint32_t> AddressOf(const QLineEdit* entry) {
  return veltrane::ParseDottedQuad(entry->text().trimmed().toStdString());
}

}  // namespace

GiveAddressesDialog::GiveAddressesDialog(std::size_t selected, QWidget* parent)
    : QDialog(parent), selected_(selected) {
  setObjectName(QStringLiteral("giveAddresses"));
  setWindowTitle(tr("Give addresses"));
  auto* intro = new QLabel(tr("Selected devices: %1. Each takes one address of the range, in the order "
                              "chosen. An empty field keeps each device's own.")
                               .arg(selected),
                           this);
  intro->setObjectName(QStringLiteral("intro"));
  intro->setTextFormat(Qt::PlainText);
  intro->setWordWrap(true);

  auto* grid = new QGridLayout;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const FieldText& text = kFields[field];
    auto* entry = new QLineEdit(this);
    entry->setObjectName(QLatin1String(text.objectName));
    entry->setAccessibleName(tr(text.name));
    if (!text.required) entry->setPlaceholderText(tr("each device's own"));
    auto* label = new QLabel(tr(text.caption), this);
    label->setBuddy(entry);
    auto* problem = new QLabel(this);
    // The name is built from the entry's, for example "firstAddressProblem".
    problem->setObjectName(QLatin1String(text.objectName) + QStringLiteral("Problem"));
    problem->setAccessibleName(tr("%1: what is wrong").arg(tr(text.name)));
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    const int row = static_cast<int>(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(entry, row, 1);
    grid->addWidget(problem, row, 2);
    entries_[field] = entry;
    problems_[field] = problem;
    connect(entry, &QLineEdit::textChanged, this, [this] {
      // Before the first attempt to accept, typing shows no complaints; after it, each edit judges
      // the whole form again, since a change to one end of the range can settle or cause a problem
      // at the other.
      if (checked_) Check();
    });
  }
  order_ = new QComboBox(this);
  order_->setObjectName(QStringLiteral("order"));
  order_->setAccessibleName(tr("Order"));
  // Each item carries its enum value as data, which Entries() reads back, so the items can be
  // rearranged without changing their meaning.
  order_->addItem(tr("As shown in the table"), static_cast<int>(GrantOrder::AsShown));
  order_->addItem(tr("By MAC address"), static_cast<int>(GrantOrder::ByMac));
  order_->addItem(tr("By name"), static_cast<int>(GrantOrder::ByName));
  auto* orderLabel = new QLabel(tr("&Order:"), this);
  orderLabel->setBuddy(order_);
  grid->addWidget(orderLabel, kFieldCount, 0);
  grid->addWidget(order_, kFieldCount, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* review = buttons->addButton(tr("&Review…"), QDialogButtonBox::AcceptRole);
  review->setObjectName(QStringLiteral("review"));
  review->setAccessibleName(tr("Review"));
  review->setDefault(true);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAccessibleName(tr("Cancel"));
  // QDialog::accept is virtual, so this reaches the override below, with its check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addWidget(buttons);
  entries_[kFirst]->setFocus();
  // Room for the longest words beside a field without cutting them.
  const QFontMetrics metrics(font());
  setMinimumWidth(metrics.averageCharWidth() * 90);
}

// Findings are gathered first and shown at the end, which also clears the labels of fields that
// are now in order.
bool GiveAddressesDialog::Check() {
  std::array<QString, kFieldCount> problems{};
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const QLineEdit* entry = entries_[field];
    if (entry->text().trimmed().isEmpty()) {
      if (kFields[field].required) problems[field] = tr("An address is needed here.");
    } else if (!AddressOf(entry)) {
      problems[field] = tr("Not an IPv4 address in dotted decimal (four numbers of 0 to 255, no leading zeros).");
    }
  }
  const auto first = AddressOf(entries_[kFirst]);
  const auto last = AddressOf(entries_[kLast]);
  // Runs only when both ends parse, so it never replaces a message set in the loop above.
  if (first && last) {
    if (*last < *first) {
      problems[kLast] = tr("Below the first address.");
    } else if (const std::uint64_t size = std::uint64_t{*last} - *first + 1; size < selected_) {
      problems[kLast] = tr("The range has room for %1 of the %2 devices selected.").arg(size).arg(selected_);
    }
  }
  bool fine = true;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    problems_[field]->setText(problems[field]);
    fine = fine && problems[field].isEmpty();
  }
  return fine;
}

// Empty when the last check found nothing wrong with the field, or none has run yet.
QString GiveAddressesDialog::Problem(Field field) const { return problems_[static_cast<std::size_t>(field)]->text(); }

void GiveAddressesDialog::accept() {
  checked_ = true;
  if (Check()) {
    QDialog::accept();
    return;
  }
  // On failure the dialog stays open with the first faulty field's text selected, so that typing
  // replaces it.
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    if (!problems_[field]->text().isEmpty()) {
      entries_[field]->setFocus();
      entries_[field]->selectAll();
      return;
    }
  }
}

GrantEntries GiveAddressesDialog::Entries() const {
  GrantEntries entries;
  // The 0 stands in only for text that does not parse, which accept() does not let through.
  entries.first = AddressOf(entries_[kFirst]).value_or(0);
  entries.last = AddressOf(entries_[kLast]).value_or(0);
  for (std::size_t field = kMask; field < kFieldCount; ++field) {
    if (const auto address = AddressOf(entries_[field])) {
      // Settings are counted from the mask, so the mask goes to slot 0 and the field after it to
      // slot 1. A field left empty leaves its slot untouched, which is how "each device's own" is
      // passed on.
      entries.settings[field - kMask] = veltrane::DottedQuad(*address);
    }
  }
  entries.order = static_cast<GrantOrder>(order_->currentData().toInt());
  return entries;
}

}  // namespace veltrane::ui
