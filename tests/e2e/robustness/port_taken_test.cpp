// SPDX-License-Identifier: MIT
// Port 1638 already taken for TCP on the workstation: the real window discovers and works
// as usual, and says nothing about it. Runs only inside scripts/isolated-net.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>

#include "tests/e2e/robustness/window_session.h"
#include "testing/private_network.h"

using veltrane::robustness::Outcome;
using veltrane::robustness::WindowSession;

namespace {

constexpr std::uint16_t kDevicePort = 1638;

// Another program's listening TCP socket on the devices' port, for as long as it lives.
class TcpListener {
 public:
  explicit TcpListener(std::uint16_t port)
      : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    const auto* any = reinterpret_cast<const sockaddr*>(&address);
    listening_ = socket_ >= 0 && ::bind(socket_, any, sizeof address) == 0 &&
                 ::listen(socket_, 1) == 0;
  }
  ~TcpListener() { ::close(socket_); }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  bool listening() const { return listening_; }

 private:
  int socket_;
  bool listening_ = false;
};

}  // namespace

class PortTaken : public QObject {
  Q_OBJECT

 private slots:
  // Outside a private network no test function runs.
  void initTestCase() { QVERIFY(veltrane::InPrivateNetwork(QTest::currentAppName())); }
  void discoveryGoesOnWithoutAMessage() {
    const TcpListener other(kDevicePort);
    QVERIFY(other.listening());
    WindowSession session;

    session.Open();
    session.ExpectOutcome(Outcome::Rediscovered);
    session.ClickRefresh();

    session.ExpectOutcome(Outcome::Rediscovered);
    QVERIFY(session.MessageTexts().isEmpty());
    session.ExpectUsable();
  }
};

QTEST_MAIN(PortTaken)
#include "port_taken_test.moc"
