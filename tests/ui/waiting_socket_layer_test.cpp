// SPDX-License-Identifier: MIT
// The waiting socket layer: its pause runs the window's events and ends as soon as the socket
// is readable; everything else goes to the layer it wraps. A local socket pair stands in for
// the network, so nothing here opens a network socket.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "protocol/forwarding_socket_layer.h"
#include "tests/fakes/fake_socket_layer.h"
#include "ui/waiting_socket_layer.h"

using namespace std::chrono_literals;
using veltrane::fakes::FakeSocketLayer;
using veltrane::ui::WaitingSocketLayer;

namespace {

// Two connected datagram sockets: what is written to one becomes readable on the other.
class SocketPair {
 public:
  SocketPair() { ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, ends_); }
  ~SocketPair() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int reading() const { return ends_[0]; }
  void Send() const { (void)::write(ends_[1], "x", 1); }
  // Datagram `number` as its four bytes; false when the reading end's queue is full.
  bool TrySendNumbered(std::uint32_t number) const {
    return ::write(ends_[1], &number, sizeof number) == sizeof number;
  }
  // Datagram `number` as its four bytes, waiting while the reading end's queue is full, a
  // second at most; false when it stayed full.
  bool SendNumbered(std::uint32_t number) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (::write(ends_[1], &number, sizeof number) == sizeof number) return true;
      pollfd writable{ends_[1], POLLOUT, 0};
      ::poll(&writable, 1, 1000);
    }
    return false;
  }

 private:
  int ends_[2] = {-1, -1};
};

// Makes the socket readable from its first paint.
class PaintingWidget : public QWidget {
 public:
  explicit PaintingWidget(const SocketPair& sockets) : sockets_(sockets) {}
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    sockets_.Send();
  }

 private:
  const SocketPair& sockets_;
};

// Counts its paints; shown, its first paint is due.
class CountingWidget : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// The virtual clock's layer, but the datagrams are those of the socket pair's reading end.
class PairReceiving final : public veltrane::ForwardingSocketLayer {
 public:
  explicit PairReceiving(FakeSocketLayer& clock) : ForwardingSocketLayer(clock) {}
  std::optional<veltrane::Received> Receive(veltrane::SocketHandle socket, std::span<std::uint8_t> buffer) override {
    const ssize_t length = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (length < 0) return std::nullopt;
    return veltrane::Received{static_cast<std::size_t>(length), FakeSocketLayer::kDefaultInterface};
  }
};

// Sends a burst of numbered datagrams in its first paint, many times what the socket pair's
// queue holds: a writer that finds the queue full waits until it is read.
class BurstWhilePainting : public QWidget {
 public:
  BurstWhilePainting(const SocketPair& sockets, std::uint32_t count) : sockets_(sockets), count_(count) {}
  std::uint32_t sent = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    while (sent < count_ && sockets_.SendNumbered(sent)) ++sent;
  }

 private:
  const SocketPair& sockets_;
  std::uint32_t count_;
};

// The waiting layer over the socket pair, on a virtual clock, with a window that sends a
// burst in its first paint: right after a sleep, the pause runs the window's events at once.
struct BurstInThePaintAfterASleep {
  static constexpr std::uint32_t kBurst = 5000;
  BurstInThePaintAfterASleep() {
    widget.show();
    std::uint8_t buffer[8];
    (void)sockets.Receive(pair.reading(), buffer);  // nothing yet: the burst is waited for
    sockets.Sleep(1ms);
  }
  // Every datagram's number, in the order received.
  std::vector<std::uint32_t> ReceiveAll() {
    std::vector<std::uint32_t> numbers;
    std::uint32_t number = 0;
    std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(&number), sizeof number);
    for (std::uint32_t i = 0; i < 2 * kBurst; ++i) {
      const auto received = sockets.Receive(pair.reading(), buffer);
      if (!received) break;
      numbers.push_back(number);
    }
    return numbers;
  }
  FakeSocketLayer clock;
  PairReceiving receiving{clock};
  WaitingSocketLayer sockets{receiving};
  SocketPair pair;
  BurstWhilePainting widget{pair, kBurst};
};

std::vector<std::uint32_t> Numbers(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t n = from; n < to; ++n) numbers.push_back(n);
  return numbers;
}

// The waiting layer on a virtual clock, its socket readable and a window whose paint is due.
struct ReadableWhilePaintDue {
  ReadableWhilePaintDue() {
    widget.show();
    pair.Send();
  }
  FakeSocketLayer clock;
  WaitingSocketLayer sockets{clock};
  SocketPair pair;
  CountingWidget widget;
};

}  // namespace

class WaitingSocketLayerTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldEndThePauseAtOnceWhenADatagramIsWaiting();
  void shouldRunTimersAndEndWhenADatagramArrivesMeanwhile();
  void shouldPaintWhileItPauses();
  void shouldPauseTheWholeDurationWhenNothingArrives();
  void shouldPassEverythingElseToTheLayerItWraps();
  void shouldTakeAWaitingDatagramBeforeTheWindowRepaints();
  void shouldRunTheWindowsEventsOnceHeldForTheSocketAboutAFrame();
  void shouldHoldTheEventsAnewOnceTheWindowsLoopRanThem();
  void shouldSleepOnTheWrappedLayerWhileTheEventsAreHeldLessThanAFrame();
  void shouldRunTheWindowsEventsInASleepOnceHeldAboutAFrame();
  void shouldRunTheWindowsEventsInAPauseRightAfterASleep();
  void shouldHoldTheEventsForTheSocketAgainInAPauseAfterAPause();
  void shouldRunTheEventsAtOnceBehindASleepAtMostOnceAFrame();
  void shouldRunTheEventsAtOnceAfterAPauseThatRanOutUnlessSomethingCameOrWentSince_data();
  void shouldRunTheEventsAtOnceAfterAPauseThatRanOutUnlessSomethingCameOrWentSince();
  void shouldLoseNoneOfABurstThatComesWhileTheWindowPaints();
  void shouldKeepTheSocketsQueueFromFillingWhileItHandsOverWhatItTook();
  void shouldForgetWhatItTookOfASocketOnceClosed();
};

void WaitingSocketLayerTest::shouldEndThePauseAtOnceWhenADatagramIsWaiting() {
  FakeSocketLayer unused;
  WaitingSocketLayer sockets(unused);
  const SocketPair pair;
  pair.Send();

  sockets.Pause(pair.reading(), 10min);  // returns, or the test runs into its time-out
}

void WaitingSocketLayerTest::shouldRunTimersAndEndWhenADatagramArrivesMeanwhile() {
  FakeSocketLayer unused;
  WaitingSocketLayer sockets(unused);
  const SocketPair pair;
  bool timerRan = false;
  QTimer::singleShot(0, [&] {
    timerRan = true;
    pair.Send();
  });

  sockets.Pause(pair.reading(), 10min);

  QVERIFY(timerRan);
}

void WaitingSocketLayerTest::shouldPaintWhileItPauses() {
  FakeSocketLayer unused;
  WaitingSocketLayer sockets(unused);
  const SocketPair pair;
  PaintingWidget widget(pair);
  widget.show();

  sockets.Pause(pair.reading(), 10min);  // ends with the widget's first paint

  QVERIFY(widget.paints > 0);
}

void WaitingSocketLayerTest::shouldPauseTheWholeDurationWhenNothingArrives() {
  FakeSocketLayer unused;
  WaitingSocketLayer sockets(unused);
  const SocketPair pair;
  QElapsedTimer clock;
  clock.start();

  sockets.Pause(pair.reading(), 30ms);

  QVERIFY(clock.elapsed() >= 30);
}

void WaitingSocketLayerTest::shouldPassEverythingElseToTheLayerItWraps() {
  FakeSocketLayer fake;
  WaitingSocketLayer sockets(fake);
  fake.ArriveIn(0us, {0x01, 0x02});
  std::uint8_t buffer[8];

  QCOMPARE(sockets.Startup({1, 1}), 0);
  const veltrane::SocketHandle datagram = sockets.OpenDatagramSocket();
  QVERIFY(sockets.SetNonBlocking(datagram));
  QVERIFY(sockets.SetBroadcast(datagram));
  const veltrane::SocketHandle stream = sockets.OpenStreamSocket();
  QVERIFY(sockets.BindAndListen(stream, 1638, 5));
  sockets.CloseSocket(stream);
  const std::uint8_t request[12] = {};
  QVERIFY(sockets.SendTo(datagram, request, {0xFFFFFFFFu, 1638}, veltrane::kNoInterface));
  QCOMPARE(sockets.Receive(datagram, buffer),
           std::optional<veltrane::Received>({2, FakeSocketLayer::kDefaultInterface}));
  sockets.CloseSocket(datagram);
  QVERIFY(sockets.Cleanup());
  QCOMPARE(sockets.LastError(), 0);
  QCOMPARE(sockets.Now(), fake.Now());

  const std::vector<std::string> expected{
      "Startup 1.1", "Open udp 3",  "NonBlocking 3",  "Broadcast 3", "Open tcp 4",
      "BindAndListen 4 1638 5", "Close 4", "SendTo 3 12", "Close 3", "Cleanup"};
  QVERIFY(fake.calls() == expected);
  QCOMPARE(fake.polls(), 1);
}

void WaitingSocketLayerTest::shouldTakeAWaitingDatagramBeforeTheWindowRepaints() {
  ReadableWhilePaintDue t;

  t.sockets.Pause(t.pair.reading(), 10min);

  QCOMPARE(t.widget.paints, 0);
}

// The socket stays readable: every pause could end at once, and only the hold's bound, on
// the wrapped layer's virtual clock, lets the window paint.
void WaitingSocketLayerTest::shouldRunTheWindowsEventsOnceHeldForTheSocketAboutAFrame() {
  ReadableWhilePaintDue t;
  std::optional<std::chrono::microseconds> firstPaintAt;

  for (int i = 0; i < 10 && !firstPaintAt; ++i) {
    t.sockets.Pause(t.pair.reading(), 100ms);
    if (t.widget.paints > 0) firstPaintAt = t.clock.elapsed();
    t.clock.Pause(veltrane::kNoSocket, 5ms);
  }

  static_assert(WaitingSocketLayer::kHoldAtMost == 16ms);
  QCOMPARE(firstPaintAt, std::optional<std::chrono::microseconds>(20ms));
}

void WaitingSocketLayerTest::shouldHoldTheEventsAnewOnceTheWindowsLoopRanThem() {
  ReadableWhilePaintDue t;
  t.sockets.Pause(t.pair.reading(), 100ms);  // the first pause begins a hold
  t.clock.Pause(veltrane::kNoSocket, 30ms);
  QCoreApplication::processEvents();  // the window's own loop between two operations
  t.widget.update();
  const int paintedBefore = t.widget.paints;

  t.sockets.Pause(t.pair.reading(), 100ms);

  QCOMPARE(t.widget.paints, paintedBefore);
}

// A sleep lets a burst gather: the socket's readiness does not end it, and within a frame
// the window does not paint meanwhile either.
void WaitingSocketLayerTest::shouldSleepOnTheWrappedLayerWhileTheEventsAreHeldLessThanAFrame() {
  ReadableWhilePaintDue t;

  t.sockets.Sleep(1ms);

  QCOMPARE(t.clock.sleeps(), 1);
  QCOMPARE(t.clock.elapsed(), std::chrono::microseconds(1ms));
  QCOMPARE(t.widget.paints, 0);
}

void WaitingSocketLayerTest::shouldRunTheWindowsEventsInASleepOnceHeldAboutAFrame() {
  ReadableWhilePaintDue t;
  t.sockets.Sleep(1ms);  // the first wait begins a hold
  t.clock.Sleep(WaitingSocketLayer::kHoldAtMost);

  t.sockets.Sleep(1ms);

  QCOMPARE(t.clock.sleeps(), 2);  // the test's own; the window's events ran in the second
  QVERIFY(t.widget.paints > 0);
}

// The sleep let a burst gather and the receive behind it found nothing: the burst has
// stopped, and its rows are painted before the socket is watched again.
void WaitingSocketLayerTest::shouldRunTheWindowsEventsInAPauseRightAfterASleep() {
  ReadableWhilePaintDue t;
  t.sockets.Sleep(1ms);  // the first wait begins a hold

  t.sockets.Pause(t.pair.reading(), 10min);  // ends on the readable socket once the events ran

  QVERIFY(t.widget.paints > 0);
}

void WaitingSocketLayerTest::shouldHoldTheEventsForTheSocketAgainInAPauseAfterAPause() {
  ReadableWhilePaintDue t;
  t.sockets.Sleep(1ms);
  t.sockets.Pause(t.pair.reading(), 10min);  // the events ran
  t.widget.update();
  const int paintedBefore = t.widget.paints;

  t.sockets.Pause(t.pair.reading(), 10min);

  QCOMPARE(t.widget.paints, paintedBefore);
}

// A burst in spurts stops after each: its rows are shown at most once a frame.
void WaitingSocketLayerTest::shouldRunTheEventsAtOnceBehindASleepAtMostOnceAFrame() {
  ReadableWhilePaintDue t;
  t.sockets.Sleep(1ms);
  t.sockets.Pause(t.pair.reading(), 10min);  // the events ran at once
  const auto spurt = [&] {
    t.widget.update();
    t.clock.Pause(veltrane::kNoSocket, 5ms);
    t.sockets.Sleep(1ms);
    const int paintedBefore = t.widget.paints;
    t.sockets.Pause(t.pair.reading(), 10min);
    return t.widget.paints > paintedBefore;
  };

  QVERIFY(!spurt());  // 6 ms after
  QVERIFY(!spurt());  // 12 ms after
  QVERIFY(spurt());   // 18 ms after, a frame on
}

void WaitingSocketLayerTest::shouldRunTheEventsAtOnceAfterAPauseThatRanOutUnlessSomethingCameOrWentSince_data() {
  QTest::addColumn<bool>("datagramSince");
  QTest::addColumn<bool>("requestSince");
  QTest::addColumn<bool>("painted");
  QTest::addRow("nothing since") << false << false << true;
  QTest::addRow("a datagram since") << true << false << false;
  QTest::addRow("a request since") << false << true << false;
}

// The listening is quiet: the events ran through the last pause and nothing came since, so
// the next one runs them at once, where a datagram or a request since holds them for the
// socket again.
void WaitingSocketLayerTest::shouldRunTheEventsAtOnceAfterAPauseThatRanOutUnlessSomethingCameOrWentSince() {
  QFETCH(bool, datagramSince);
  QFETCH(bool, requestSince);
  QFETCH(bool, painted);
  FakeSocketLayer clock;
  WaitingSocketLayer sockets(clock);
  const SocketPair pair;
  CountingWidget widget;
  sockets.Pause(pair.reading(), 20ms);  // runs out: nothing arrives
  if (datagramSince) {
    clock.ArriveIn(0us, {0x01});
    std::uint8_t buffer[8];
    QVERIFY(sockets.Receive(pair.reading(), buffer));
  }
  if (requestSince) {
    const std::uint8_t request[12] = {};
    QVERIFY(sockets.SendTo(pair.reading(), request, {0xFFFFFFFFu, 1638}, veltrane::kNoInterface));
  }
  widget.show();
  pair.Send();

  sockets.Pause(pair.reading(), 10min);  // ends on the readable socket, the events run or not

  QCOMPARE(widget.paints > 0, painted);
}

// The paint outlasts what the socket's queue holds: received from meanwhile, the whole burst
// is sent, and received in order, what the thread took before what the socket still holds.
void WaitingSocketLayerTest::shouldLoseNoneOfABurstThatComesWhileTheWindowPaints() {
  BurstInThePaintAfterASleep t;

  t.sockets.Pause(t.pair.reading(), 10min);  // ends once the paint sent the burst

  QCOMPARE(t.widget.sent, t.kBurst);
  for (std::uint32_t n = t.kBurst; n < t.kBurst + 3; ++n) QVERIFY(t.pair.SendNumbered(n));
  QVERIFY(t.ReceiveAll() == Numbers(0, t.kBurst + 3));
}

// A burst that goes on while the thread's datagrams are handed over would fill the socket's
// queue; it is emptied behind them as they go, and the order stays.
void WaitingSocketLayerTest::shouldKeepTheSocketsQueueFromFillingWhileItHandsOverWhatItTook() {
  BurstInThePaintAfterASleep t;
  t.sockets.Pause(t.pair.reading(), 10min);
  std::uint32_t next = t.kBurst;
  while (next < 2 * t.kBurst && t.pair.TrySendNumbered(next)) ++next;  // the queue full
  const std::uint32_t queueHolds = next - t.kBurst;
  std::uint32_t number = 0;
  std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(&number), sizeof number);
  for (std::size_t i = 0; i < veltrane::ui::BackgroundReceiver::kBatch; ++i) QVERIFY(t.sockets.Receive(t.pair.reading(), buffer));

  for (std::uint32_t i = 0; i < queueHolds; ++i, ++next) QVERIFY(t.pair.TrySendNumbered(next));

  std::vector<std::uint32_t> received = Numbers(0, static_cast<std::uint32_t>(veltrane::ui::BackgroundReceiver::kBatch));
  const std::vector<std::uint32_t> rest = t.ReceiveAll();
  received.insert(received.end(), rest.begin(), rest.end());
  QVERIFY(queueHolds > 0);
  QVERIFY(received == Numbers(0, next));
}

// What the socket's own queue still holds comes after what was taken: none of the first.
void WaitingSocketLayerTest::shouldForgetWhatItTookOfASocketOnceClosed() {
  BurstInThePaintAfterASleep t;
  t.sockets.Pause(t.pair.reading(), 10min);

  t.sockets.CloseSocket(t.pair.reading());  // the fake below closes nothing: the pair stays

  const std::vector<std::uint32_t> left = t.ReceiveAll();
  QCOMPARE(t.widget.sent, t.kBurst);
  QVERIFY(left.empty() || left.front() > 0);
}

QTEST_MAIN(WaitingSocketLayerTest)
#include "waiting_socket_layer_test.moc"
