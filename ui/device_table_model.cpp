// SPDX-License-Identifier: MIT
#include "ui/device_table_model.h"

#include <QBrush>
#include <QCoreApplication>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <algorithm>
#include <array>

#include "inventory/display_text.h"
#include "inventory/ipv4_address.h"
#include "inventory/mac_text.h"

namespace veltrane::ui {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The detail columns shown after the discovery's: all but the firmware, which stands beside
// the discovery fields.
constexpr std::size_t kShownDetails = veltrane::kDetailColumns.size() - 1;
constexpr int kColumnCount = DeviceTableModel::kFirstDetail + static_cast<int>(kShownDetails) + 1;

// Behind an address another device shares: a pale amber, apart from the selection's blue, under
// text in the palette's own colour. The mark is said in words too, in its column.
const QColor kMarkColour(255, 224, 130);

// An address that is no dotted quad sorts after every one that is.
constexpr qulonglong kNoAddress = qulonglong{1} << 32;

}  // namespace

DeviceTableModel::DeviceTableModel(const veltrane::DeviceList& devices,
                                   std::vector<veltrane::LocalInterface> interfaces, QObject* parent)
    : QAbstractTableModel(parent), devices_(devices), interfaces_(std::move(interfaces)) {
  for (const veltrane::LocalInterface& interface : interfaces_) {
    interfaceNames_.emplace_back(interface.index,
                                 FromUtf8(veltrane::DisplayText(interface.name, veltrane::TextEnd::AtZero)));
  }
  Sync();
}

void DeviceTableModel::ShowThrough(QSortFilterProxyModel& proxy) {
  proxy.setSourceModel(this);
  proxy.setSortRole(kSortRole);
  proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
  proxy.setFilterKeyColumn(-1);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void DeviceTableModel::Sync() {
  const int listed = static_cast<int>(devices_.size());
  if (listed <= rows_) return;
  const int before = rows_;
  beginInsertRows({}, before, listed - 1);
  const bool marked = shared_.Update(devices_);
  rows_ = listed;
  endInsertRows();
  // A device that shares an address marks the first one that had it too.
  if (marked && before > 0) emit dataChanged(index(0, kIp), index(before - 1, kShared));
}

void DeviceTableModel::Clear() {
  if (rows_ == 0) return;
  beginResetModel();
  rows_ = 0;
  shared_.Clear();
  details_.clear();
  endResetModel();
}

void DeviceTableModel::SetDetails(std::size_t index, std::optional<veltrane::DetailTexts> details) {
  details_.resize(static_cast<std::size_t>(rows_));
  Details& kept = details_[index];
  kept.asked = true;
  kept.texts = details ? std::make_unique<const veltrane::DetailTexts>(std::move(*details)) : nullptr;
  const int row = static_cast<int>(index);
  emit dataChanged(this->index(row, 0), this->index(row, kColumnCount - 1));
}

const veltrane::DetailTexts* DeviceTableModel::AnsweredDetails(std::size_t row) const {
  return row < details_.size() ? details_[row].texts.get() : nullptr;
}

veltrane::DeviceRow DeviceTableModel::RowAt(std::size_t index) const {
  veltrane::DeviceRow row = veltrane::DeviceRowAt(devices_, index, interfaces_);
  if (const veltrane::DetailTexts* details = AnsweredDetails(index)) row.details = *details;
  return row;
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DeviceTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString DeviceTableModel::SharedText(std::size_t row) const {
  const bool ip = shared_.IpShared(row);
  const bool mac = shared_.MacShared(row);
  if (ip && mac) return tr("IP and MAC address");
  if (ip) return tr("IP address");
  if (mac) return tr("MAC address");
  return {};
}

QString DeviceTableModel::CellText(std::size_t row, int column) const {
  const veltrane::DeviceRecord& record = devices_[row];
  const veltrane::DetailTexts* details = AnsweredDetails(row);
  switch (column) {
    case kName:
      return FromUtf8(veltrane::DisplayText(record.name));
    case kIp:
      return FromUtf8(veltrane::DisplayText(record.ipAddress));
    case kMac:
      return FromUtf8(veltrane::MacText(record.mac));
    case kInterfaces: {
      QStringList names;
      for (const veltrane::InterfaceIndex heard : devices_.HeardOn(row)) {
        const auto named = std::find_if(interfaceNames_.begin(), interfaceNames_.end(),
                                        [&](const auto& name) { return name.first == heard; });
        names << (named != interfaceNames_.end() ? named->second : QStringLiteral("#%1").arg(heard.value));
      }
      return names.join(QStringLiteral(", "));
    }
    case kFirmware:
      return FromUtf8(details != nullptr ? (*details)[0] : veltrane::DisplayText(record.firmwareVersion));
    case kShared:
      return SharedText(row);
    default:
      break;
  }
  const std::size_t detail = static_cast<std::size_t>(column - kFirstDetail) + 1;
  if (detail < veltrane::kDetailColumns.size()) return details != nullptr ? FromUtf8((*details)[detail]) : QString();
  if (row >= details_.size() || !details_[row].asked) return {};
  return FromUtf8(details != nullptr ? veltrane::kDetailsAnswered : veltrane::kDetailsUnanswered);
}

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const int column = index.column();
  const bool marked = (column == kIp && shared_.IpShared(row)) || (column == kMac && shared_.MacShared(row));
  switch (role) {
    case Qt::DisplayRole:
      return CellText(row, column);
    case kSortRole:
      if (column == kIp) {
        const auto address = veltrane::ParseReportedAddress(veltrane::DisplayText(devices_[row].ipAddress));
        return address ? qulonglong{*address} : kNoAddress;
      }
      return CellText(row, column);
    case Qt::BackgroundRole:
      if (marked) return QBrush(kMarkColour);
      return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      if (column == kIp && marked) return tr("Another device reports this IP address too");
      if (column == kMac && marked) return tr("Another device answers with this MAC address too");
      return {};
    default:
      return {};
  }
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A first click on a header sorts upwards, whatever order the last column had.
  if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  // Rows are numbered in the order the devices answered, whatever the table is sorted by.
  if (orientation == Qt::Vertical) return section + 1;
  static const std::array<const char*, kFirstDetail> kCaptions{
      QT_TR_NOOP("Name"),     QT_TR_NOOP("IP address"),       QT_TR_NOOP("MAC address"),
      QT_TR_NOOP("Interface"), QT_TR_NOOP("Firmware version"), QT_TR_NOOP("Shared"),
  };
  if (section < kFirstDetail) return tr(kCaptions[static_cast<std::size_t>(section)]);
  const std::size_t detail = static_cast<std::size_t>(section - kFirstDetail) + 1;
  const std::string_view caption = detail < veltrane::kDetailColumns.size()
                                       ? veltrane::kDetailColumns[detail].caption
                                       : veltrane::kStatusColumn.caption;
  // The captions the command line's tables use, translated where a translation has them.
  return QCoreApplication::translate("veltrane::ui::DeviceTableModel", std::string(caption).c_str());
}

}  // namespace veltrane::ui
