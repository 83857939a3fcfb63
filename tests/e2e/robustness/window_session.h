// SPDX-License-Identifier: MIT
#pragma once

// The real window over real sockets against veltrane-devsim playing two devices: the
// subject, which each test gives its faults, and a sound one beside it. Every message box is
// recorded with the moment it opened and dismissed as the user would.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagram.h"
#include "protocol/posix_socket_layer.h"
#include "tests/ui/modal_answerer.h"
#include "testing/devsim_process.h"
#include "ui/device_tool_dlg.h"
#include "ui/waiting_socket_layer.h"

namespace veltrane::robustness {

struct SimDevice {
  std::string name;
  std::string mac;
  std::string ip;
  std::string firmware;
  std::string description;
  bool dhcp = false;
  std::string mask;
  std::string gateway;
  std::string dns1;
  std::string dns2;

  // The simulator's description of the device, with these faults.
  std::string Json(std::string_view faults) const;
  MacAddress MacBytes() const;
};

// Listed in this order: row 0 and row 1.
extern const SimDevice kSubject;
extern const SimDevice kSound;
// The address the tests enter for the subject before Apply.
inline constexpr char kNewIp[] = "127.0.7.99";

// The window's visible state after an operation.
enum class Outcome {
  // Found again: the simulator's devices listed (none once it is stopped), none selected,
  // the panels empty, only "Refresh list", "About" and "Quit" enabled.
  Rediscovered,
  // The subject selected among the devices, the panels showing exactly what it said, every
  // button enabled.
  SubjectShown,
  // The same, with the address Apply sent.
  SubjectShownWithNewIp,
};

struct ShownMessage {
  QString text;
  std::chrono::steady_clock::time_point at;
};

class WindowSession {
 public:
  WindowSession();
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // The simulator with the subject given `subjectFaults`, then the window, built with its
  // first discovery and shown.
  void Open(std::string_view subjectFaults = "{}");
  // A new simulator with both devices sound, the old one stopped.
  void StartSimulator(std::string_view subjectFaults = "{}");

  e2e::DevsimProcess& devsim() { return *devsim_; }
  const std::vector<ShownMessage>& messages() const { return messages_; }
  QStringList MessageTexts() const;

  // As the user does, with the mouse; each returns when its operation has ended.
  void ClickRow(int row);
  void ClickRefresh();
  void ClickApply();
  // Types the address over the entry's text, as the user does.
  void EnterAddress(const char* entry, const QString& address);

  // Qt Test checks: a failure ends the check, and the caller goes on to its next line.
  void ExpectOutcome(Outcome outcome);
  // The window still works: selecting the sound device shows it, with no further message.
  void ExpectUsable();

 private:
  template <typename T = QWidget>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  QStringList Rows() const;
  // The devices of the simulator, in their order; none once it has been stopped.
  QStringList Playing() const;
  void ExpectShown(const SimDevice& device, int row);
  void ExpectNothingShown();

  PosixSocketLayer posix_;
  ui::WaitingSocketLayer sockets_{posix_};
  std::unique_ptr<e2e::DevsimProcess> devsim_;
  std::unique_ptr<fakes::ModalAnswerer> answerer_;
  std::unique_ptr<ui::CDeviceToolDlg> window_;
  std::vector<ShownMessage> messages_;
};

}  // namespace veltrane::robustness
