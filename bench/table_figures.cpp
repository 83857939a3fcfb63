// SPDX-License-Identifier: MIT
#include "bench/table_figures.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ui/device_table_model.h"

namespace {

using namespace std::chrono;

constexpr int kDevices = 100'000;
// Each round adds one sort sample for the column and one filter sample. With two columns that
// makes 3 samples for each sort and 3 * 2 = 6 for the filter; the labels below spell out these
// numbers and the device count, so they change together.
constexpr int kRounds = 3;
constexpr double kGoal = 3;

double Millis(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// Text longer than N bytes is cut, and shorter text is followed by zeros: "NX-200 42" in a field
// of 16 is 9 bytes of text and 7 zeros. Text of N bytes or more leaves no zero at the end.
template <std::size_t N>
void Fill(veltrane::TextField<N>& field, const std::string& text) {
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(text.begin(), std::min(text.size(), N), bytes.begin());
  field.CopyFrom(bytes);
}

// Devices in a shuffled order of their names and addresses, a tenth of them on a factory address.
veltrane::DeviceList ListOfDevices() {
  veltrane::DeviceList devices;
  // The seed is fixed, so repeated runs of the same build sort the same order of devices.
  std::mt19937 random(1638);
  std::vector<int> order(kDevices);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  for (const int n : order) {
    auto record = std::make_unique<veltrane::DeviceRecord>();
    Fill(record->name, "NX-200 " + std::to_string(n));
    // The number's bytes become the last three parts of the address: 70001 is 1 * 65536 + 17 * 256
    // + 113, so 10.1.17.113. The shift binds tighter than the `&`.
    Fill(record->ipAddress, n % 10 == 0 ? std::string("192.168.1.10")
                                        : "10." + std::to_string(n >> 16) + "." + std::to_string(n >> 8 & 255) +
                                              "." + std::to_string(n & 255));
    // The same three bytes end the MAC address, 02:00:00:01:11:71 for 70001, which keeps it unique
    // even among the devices that share the factory address.
    record->mac = {0x02, 0x00, 0x00, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                   static_cast<std::uint8_t>(n)};
    devices.AddDevice(std::move(record), veltrane::kNoInterface, static_cast<std::uint32_t>(n + 1));
  }
  return devices;
}

// The plainest model of the same cells: every text made once and held.
class HeldTexts final : public QAbstractTableModel {
 public:
  // Reads every cell's display text row by row, so the cell at (row, column) is at row * columns_
  // + column. The source model is not kept: a later change to it doesn't show here.
  explicit HeldTexts(const QAbstractItemModel& from) : columns_(from.columnCount()) {
    texts_.reserve(static_cast<std::size_t>(from.rowCount() * columns_));
    for (int row = 0; row < from.rowCount(); ++row) {
      for (int column = 0; column < columns_; ++column) texts_.push_back(from.index(row, column).data().toString());
    }
  }
  // A table has no children, so a valid parent gets 0 rows and 0 columns, as Qt expects of a flat
  // model.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size()) / columns_;
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  // The proxy sorts and filters by the display role unless told otherwise, so the other roles can
  // stay empty. The index isn't checked: it must be a valid one of this model.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return texts_[static_cast<std::size_t>(index.row() * columns_ + index.column())];
  }

 private:
  int columns_;
  std::vector<QString> texts_;
};

// Samples of sorting by a column and of filtering, each from the unsorted, unfiltered table.
struct Times {
  std::vector<double> sort;
  std::vector<double> filter;
};

// Sorting by column -1 puts the proxy back in the source's order. That and clearing the filter
// happen before the clock starts, so neither the last round's order nor its filter changes the
// work timed.
void Measure(QSortFilterProxyModel& proxy, int column, const QString& text, Times& times) {
  proxy.sort(-1);
  proxy.setFilterFixedString({});
  auto start = steady_clock::now();
  proxy.sort(column, Qt::AscendingOrder);
  times.sort.push_back(Millis(steady_clock::now() - start));
  // The sort is undone outside the timing, so that the filter isn't charged for keeping its rows
  // in order.
  proxy.sort(-1);
  start = steady_clock::now();
  proxy.setFilterFixedString(text);
  times.filter.push_back(Millis(steady_clock::now() - start));
  // A filter that matches nothing would give a time that says little about the usual work; the
  // sample is kept all the same, and the message tells of it.
  if (proxy.rowCount() == 0) std::fprintf(stderr, "the filter kept no row\n");
}

}  // namespace

Figures MeasureTableSortFilter() {
  const veltrane::DeviceList devices = ListOfDevices();
  veltrane::ui::DeviceTableModel model(devices, {});
  QSortFilterProxyModel table;
  model.ShowThrough(table);
  // Copied from the tool's own model, so both proxies compare the same texts. It is declared
  // before `plain`, which points to it, and so is destroyed after it.
  HeldTexts held(model);
  QSortFilterProxyModel plain;
  plain.setSourceModel(&held);
  // -1 makes the filter look in every column; the default is the first alone.
  plain.setFilterKeyColumn(-1);

  struct Case {
    const char* what;
    int column;
  };
  const Case cases[] = {{"name", veltrane::ui::DeviceTableModel::kName},
                        {"IP address", veltrane::ui::DeviceTableModel::kIp}};
  // A part of an address that some thousand devices share.
  const QString filtered = QStringLiteral("10.1.2");
  const std::string label = "table, N=100000: ";
  Figures figures;
  Times ours;
  Times theirs;
  for (const Case& sorted : cases) {
    // Only the sort samples start afresh for each column; the filter's gather over both.
    ours.sort.clear();
    theirs.sort.clear();
    for (int round = 0; round < kRounds; ++round) {
      // The two proxies take turns within a round, so a slow spell of the machine tends to fall on
      // both.
      Measure(table, sorted.column, filtered, ours);
      Measure(plain, sorted.column, filtered, theirs);
    }
    figures.push_back(Against(label + "sort by " + sorted.what + ", median of 3 (ms)", "%.1f", Median(ours.sort),
                              {"plain proxy", Median(theirs.sort)}, kGoal));
  }
  figures.push_back(Against(label + "filter on every column, median of 6 (ms)", "%.1f", Median(ours.filter),
                            {"plain proxy", Median(theirs.filter)}, kGoal));
  return figures;
}
