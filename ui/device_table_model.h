// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QString>

class QSortFilterProxyModel;

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "inventory/detail_field.h"
#include "inventory/device_list.h"
#include "inventory/device_rows.h"
#include "inventory/shared_addresses.h"
#include "protocol/local_interfaces.h"

namespace veltrane::ui {

// The main window's device list as a table, row i the record at index i, read from the list
// itself whenever a cell is asked for. The details the device table asked for are kept beside
// the list, which stays as discovery made it. Rows follow the list only through Sync and Clear,
// which the window calls as its list grows and before it empties it.
class DeviceTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int {
    kName,
    kIp,
    kMac,
    kInterfaces,
    kFirmware,
    kShared,
    kFirstDetail,  // the detail columns but the firmware, in their order, then the status
  };
  // What the proxy sorts by: an IP address by its value, anything else by its text.
  static constexpr int kSortRole = Qt::UserRole;

  DeviceTableModel(const veltrane::DeviceList& devices, std::vector<veltrane::LocalInterface> interfaces,
                   QObject* parent = nullptr);

  // Sets `proxy` up to show this model as the table does: sorted by kSortRole, a name
  // whatever its case, and filtered on every column, whatever the case.
  void ShowThrough(QSortFilterProxyModel& proxy);

  // Takes in the records the list holds beyond the rows.
  void Sync();
  // Drops every row; called before the list releases its records.
  void Clear();
  // The details the device at `index` answered with, or nothing when it did not answer.
  void SetDetails(std::size_t index, std::optional<veltrane::DetailTexts> details);
  bool DetailsAsked() const { return !details_.empty(); }
  // The row of the device at `index` with the details it answered with.
  veltrane::DeviceRow RowAt(std::size_t index) const;
  static bool IsDetailColumn(int column) { return column >= kFirstDetail; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // Not asked, answered (texts), or asked without an answer (no texts).
  struct Details {
    bool asked = false;
    std::unique_ptr<const veltrane::DetailTexts> texts;
  };
  QString CellText(std::size_t row, int column) const;
  QString SharedText(std::size_t row) const;
  const veltrane::DetailTexts* AnsweredDetails(std::size_t row) const;

  const veltrane::DeviceList& devices_;
  std::vector<veltrane::LocalInterface> interfaces_;
  // The workstation's interface names, made plain once, by kernel index.
  std::vector<std::pair<veltrane::InterfaceIndex, QString>> interfaceNames_;
  veltrane::SharedAddresses shared_;
  std::vector<Details> details_;  // empty until details are first asked
  int rows_ = 0;
};

}  // namespace veltrane::ui
