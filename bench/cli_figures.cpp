// SPDX-License-Identifier: MIT
#include "bench/cli_figures.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/json_rows.h"
#include "bench/plain_json.h"
#include "bench/process_figures.h"
#include "bench/raw_socket.h"
#include "protocol/posix_socket_layer.h"
#include "testing/cli_process.h"
#include "testing/two_devices.h"
#include "testing/devsim_process.h"

namespace {

using namespace std::chrono;
using veltrane::e2e::CliOptions;
using veltrane::e2e::CliProcess;
using veltrane::e2e::CliRun;

// Measures command-line programs from outside, as processes started and waited for, in two
// scenarios whose figures are joined into one list. The first runs the listing against a simulator
// with many devices and compares its CPU with a raw receiver plus a plain formatter; time and
// memory have fixed goals. The second plays the only device itself and lets a plain program and
// the CLI ask it in turns. The simulator belongs to the first scenario and is destroyed when that
// returns, before the second binds port 1638.
constexpr int kScaleDevices = 100'000;
constexpr int kScaleRuns = 3;
constexpr int kExpectRuns = 50;
// Subtracted from each listing's wall time, so it has to equal the time the program listens by
// default. A run of 2,090 ms then counts as 90 ms.
constexpr milliseconds kDefaultListening{2000};

double Millis(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// One device on port 1638, played here so the moment of its reply is known to the
// microsecond: it waits for a discovery request and answers it with a first-form reply.
class OneDevice {
 public:
  // The socket is bound before any program starts, so a request that arrives before
  // AnswerOneDiscovery polls waits in the socket's queue.
  OneDevice() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The requests are broadcast, and on Linux a socket bound to one interface's own address would
    // not receive them.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(1638);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind UDP port 1638 for the bench's device");
    }
  }
  ~OneDevice() { ::close(socket_); }
  // The destructor closes the descriptor, so a copy would close it a second time.
  OneDevice(const OneDevice&) = delete;
  OneDevice& operator=(const OneDevice&) = delete;

  // When the request came and when the reply went; nothing within 5 s leaves both empty.
  struct Exchange {
    steady_clock::time_point requested;
    steady_clock::time_point replied;
  };
  Exchange AnswerOneDiscovery() {
    pollfd readable{socket_, POLLIN, 0};
    // The empty Exchange has both time points at the clock's epoch, which is what MeasureExpectOne
    // tests for.
    if (::poll(&readable, 1, 5000) != 1) return {};
    std::uint8_t request[1024];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ::recvfrom(socket_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Taken before the reply is built, so that work counts neither in the program's start nor in
    // its exit time.
    const steady_clock::time_point requested = steady_clock::now();
    const std::vector<std::uint8_t> reply = veltrane::e2e::LobbyDiscoveryReply();
    ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength);
    // The second time is read once sendto has returned, which keeps the cost of sending out of the
    // time from reply to exit.
    return {requested, steady_clock::now()};
  }

 private:
  int socket_;
};

// The CPU per row of writing the rows' texts as JSON the plainest way.
double PlainFormatMicrosEach(const QJsonArray& rows) {
  std::vector<PlainRow> plain;
  for (const QJsonValue& row : rows) {
    PlainRow fields;
    const QJsonObject object = row.toObject();
    for (auto field = object.begin(); field != object.end(); ++field) {
      PlainField f{field.key().toStdString(), {}, field->isArray()};
      // A single value is wrapped in an array of one, so both kinds of field go through the same
      // loop.
      for (const QJsonValue& text : field->isArray() ? field->toArray() : QJsonArray{*field}) {
        f.texts.push_back(text.toString().toStdString());
      }
      fields.push_back(std::move(f));
    }
    plain.push_back(std::move(fields));
  }
  std::string out;
  // The clock starts only after the rows are converted from Qt's types, so the formatting alone is
  // charged.
  const auto before = ThreadCpuTime();
  out += "[\n";
  for (const PlainRow& row : plain) {
    out += "  ";
    AppendPlainJson(row, out);
    out += ",\n";
  }
  out += "]\n";
  const double micros = duration<double, std::micro>(ThreadCpuTime() - before).count();
  // At least 1, so an empty list does not divide by zero.
  return micros / static_cast<double>(std::max<std::size_t>(plain.size(), 1));
}

Figures MeasureScale() {
  veltrane::e2e::DevsimProcess devsim({"--count", std::to_string(kScaleDevices)});
  const RawListening raw = ListenForDiscovery(veltrane::PosixSocketLayer::kDefaultReceiveBufferBytes, kScaleDevices,
                                              kDefaultListening);
  std::vector<double> beyond, cpuPerDevice;
  double peakMiB = 0, plainMicros = 0;
  long fewestListed = kScaleDevices;
  for (int run = 0; run < kScaleRuns; ++run) {
    const CliRun list = veltrane::e2e::RunCli({veltrane::e2e::CliProgram(), "list", "--format", "json"},
                                              CliOptions{.program = VELTRANE_BENCH_PEAK_RESIDENT});
    const QJsonArray rows = list.status == 0 ? JsonRows(list.out) : QJsonArray{};
    fewestListed = std::min(fewestListed, static_cast<long>(rows.size()));
    beyond.push_back(Millis(list.wall() - kDefaultListening));
    peakMiB = std::max(peakMiB, PeakResidentMiB(list.err));
    cpuPerDevice.push_back(static_cast<double>(list.cpu.count()) / static_cast<double>(std::max<qsizetype>(rows.size(), 1)));
    if (run == 0) plainMicros = PlainFormatMicrosEach(rows);
  }
  const std::string label = "cli: list --format json, N=" + std::to_string(kScaleDevices) + ": ";
  const std::string of = " of " + std::to_string(kScaleRuns);
  return {
      Count(label + "listed / answered (fewest" + of + ")", fewestListed, kScaleDevices),
      AtMost(label + "start to exit beyond its listening, median" + of + " (ms)", "%.0f", Median(beyond), 150, "ms"),
      AtMost(label + "peak resident, largest" + of + " (MiB)", "%.1f", peakMiB, 50, "MiB"),
      Against(label + "CPU per listed device, median" + of + " (us)", "%.2f", Median(cpuPerDevice),
              {"raw receive + plain JSON", raw.cpuMicrosEach + plainMicros}, 2),
  };
}

// The plain program and veltrane-cli in turns, each asking the bench's device once.
Figures MeasureExpectOne() {
  OneDevice device;
  struct Runs {
    std::vector<double> replyToExit, startToRequest;
    int answered = 0;
  } plain, cli;
  for (int run = 0; run < kExpectRuns; ++run) {
    for (Runs* runs : {&plain, &cli}) {
      CliProcess process = runs == &cli ? CliProcess({"list", "--format", "json", "--expect", "1"})
                                        : CliProcess({}, CliOptions{.program = VELTRANE_BENCH_ASK_ONCE});
      const OneDevice::Exchange exchange = device.AnswerOneDiscovery();
      const CliRun ended = process.Wait();
      if (ended.status != 0 || exchange.replied == steady_clock::time_point{}) continue;
      runs->answered += runs == &plain || JsonRows(ended.out).size() == 1 ? 1 : 0;
      runs->replyToExit.push_back(Millis(ended.ended - exchange.replied));
      runs->startToRequest.push_back(Millis(exchange.requested - ended.started));
    }
  }
  const std::string label = "cli: list --expect 1, one device: ";
  return {
      Count(label + "runs that listed it", cli.answered, kExpectRuns),
      Count(label + "runs of the plain program answered", plain.answered, kExpectRuns),
      Against(label + "reply to exit, median (ms)", "%.2f", Median(cli.replyToExit), {"plain", Median(plain.replyToExit)}, 5),
      Against(label + "start to its request, median (ms)", "%.2f", Median(cli.startToRequest),
              {"plain", Median(plain.startToRequest)}, 5),
  };
}

}  // namespace

Figures MeasureCliProgram() {
  Figures figures = MeasureScale();
  const Figures expect = MeasureExpectOne();
  figures.insert(figures.end(), expect.begin(), expect.end());
  return figures;
}
