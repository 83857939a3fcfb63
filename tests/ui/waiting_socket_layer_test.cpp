// SPDX-License-Identifier: MIT
// The waiting socket layer: its pause runs the window's events and ends as soon as the socket
// is readable; everything else goes to the layer it wraps. A local socket pair stands in for
// the network, so nothing here opens a network socket.
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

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

QTEST_MAIN(WaitingSocketLayerTest)
#include "waiting_socket_layer_test.moc"
