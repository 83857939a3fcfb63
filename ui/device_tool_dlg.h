// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "inventory/device_list.h"
#include "inventory/device_rows.h"
#include "inventory/tool_context.h"
#include "inventory/window_ops.h"

class QComboBox;
class QMenu;

namespace veltrane::ui {

class DeviceListBox;
class DeviceTableWindow;
class EmptyListNotice;

// The main window: the device list, the information and settings panels and the row of
// buttons, built from layout 102. It holds no device logic; its events run the inventory's
// operations, which reach it back through WindowOps. Built hidden, with the devices of a
// first discovery already listed.
class CDeviceToolDlg final : public QDialog, public veltrane::WindowOps {
  Q_OBJECT

 public:
  explicit CDeviceToolDlg(veltrane::SocketLayer& sockets, QWidget* parent = nullptr);
  ~CDeviceToolDlg() override;

  void AppendDeviceRow(std::string_view text) override;
  void DeleteDeviceRow(int index) override;
  int SelectedDeviceRow() const override;
  void SelectDeviceRow(int index) override;
  void SetFieldText(veltrane::ControlId field, std::string_view text) override;
  std::string ReadEntryText(veltrane::ControlId entry) const override;
  bool EntryEdited(veltrane::ControlId entry) const override;
  int ProtocolChoice() const override;
  void SetProtocolChoice(int index) override;
  bool ProtocolChosen() const override { return protocolChosen_; }
  void EnableControl(veltrane::ControlId control, bool enabled) override;
  void RepaintNow() override;
  bool ConfirmSettings(const std::vector<std::string>& findings) override;
  void ShowMessage(std::string_view text) override;

  // Ends the window; asked for while an operation runs (Quit, Esc, the close box), once that
  // operation is over.
  void done(int result) override;

 protected:
  // The Enter rule, seen before any control sees the key.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Stands in for the title-bar menu, which the window manager owns here.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct ButtonAction {
    veltrane::ControlId button;
    void (CDeviceToolDlg::*run)();
  };
  static const std::array<ButtonAction, 5> kButtonActions;

  void OnRefreshList();
  void OnAccessViaWeb();
  void OnApply();
  void OnAbout();
  void OnQuit();
  void OnSelchangeDeviceList();
  void OnSelchangeProtocol();
  void OnSysCommand(unsigned command);

  // Runs one of the window's operations to its end; false when it did not run. While one
  // runs no other starts, whatever way its request comes (a click, a key, a screen reader's
  // action, a queued event, a selection): that request is dropped. Afterwards the focus is
  // back where it was, since Qt moves it off a control the operation disables, and an end of
  // the window asked for meanwhile follows.
  bool RunOperation(const std::function<void()>& steps);
  // A device operation, which waits for the devices with a busy cursor. How it ended is not
  // the window's concern: the operation has shown the user whatever went wrong.
  template <typename Outcome>
  bool RunDeviceOperation(Outcome (*operation)(veltrane::ToolContext&));
  QWidget* Control(veltrane::ControlId id) const;
  // Adds the rows appended since the list last took them, all at once: the list does its
  // work for an addition once a batch, not once a row.
  void AddWaitingRows();

  veltrane::DeviceList devices_;
  veltrane::ToolContext tool_;
  std::map<ControlId, QWidget*> controls_;
  DeviceListBox* deviceList_ = nullptr;
  QComboBox* protocolCombo_ = nullptr;
  bool protocolChosen_ = false;  // by the user, since the program last set the choice
  // The latest paint of RepaintNow's, or of the window's events that added rows while it
  // waited for devices; an operation's start counts as one.
  std::optional<veltrane::MonotonicTime> lastRepaint_;
  // Rows appended during an operation and not yet in the list: added by the next repaint
  // that paints, before another change of the list, at the operation's end or as soon as
  // the window's events run, whichever comes first.
  QStringList rowsToAdd_;
  bool operationRunning_ = false;
  bool waitingForDevices_ = false;
  std::optional<int> endRequested_;  // the result the window ends with
  bool selectionQueryDropped_ = false;

  // Copying and saving the list, its keys and mouse shortcuts, and the notice of an empty
  // list: none of them changes what the buttons and the list do.
  void SetUpListActions();
  // The rows, each made as it is written.
  veltrane::RowSource DeviceRows() const;
  veltrane::DeviceRow DeviceRowText(int row) const;
  // The row a context menu is about: the one under the mouse, or the selected one when the
  // keyboard opened the menu in the list; -1 for none.
  int DeviceRowAt(const QContextMenuEvent& event) const;
  void AddDeviceItems(QMenu& menu, int row);
  void CopySelectedDevice();
  void SaveDeviceList();
  // Asks every listed device for its details, with a progress box, and saves the rows with
  // them; nothing is saved when the user cancels.
  void SaveDeviceListWithDetails();
  // Runs a batch over many devices: an operation whose steps let the window's events run
  // between devices, the buttons disabled meanwhile and back as they were after it.
  bool RunBatch(const std::function<void()>& steps);
  // Shows the device table, made the first time.
  void OpenDeviceTable();
  // Gives the table the records appended since; never while the list is being emptied, whose
  // records go one by one before the list's length changes.
  void SyncTable();
  // Shown once an operation has ended with an empty list, which only a discovery leaves: how
  // that discovery ended.
  void UpdateEmptyListNotice();

  EmptyListNotice* emptyListNotice_ = nullptr;
  DeviceTableWindow* table_ = nullptr;
};

}  // namespace veltrane::ui
