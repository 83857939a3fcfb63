// SPDX-License-Identifier: MIT
// veltrane-devsim: plays any number of devices on UDP port 1638, for tests, benches and demos.

#include <sys/prctl.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "datagram_log.h"
#include "device_file.h"
#include "device_port.h"
#include "generated_devices.h"
#include "testing/private_network.h"
#include "responder.h"
#include "serve.h"
#include "web_listeners.h"

namespace {

// Turns the command line into a list of simulated devices and serves them until a time limit
// passes or the process is ended. The options are checked before anything is opened; then comes
// the network check, and devices from the file are followed by generated ones. The log, the UDP
// port and the web listeners must all be ready before the line on standard output tells the
// starter to send. Bad options or a bad device file exit with 2, a refused network or a runtime
// error with 1.
constexpr std::uint16_t kDevicePort = 1638;
constexpr int kBadInput = 2;
constexpr int kFailure = 1;
// A week is 604,800 seconds, or 604,800,000 ms, which still fits the int that Serve hands to poll
// as its timeout.
constexpr double kMaxSeconds = 7 * 24 * 3600.0;

struct Options {
  std::string devicesFile;
  std::size_t count = 0;
  std::string logFile;
  std::optional<double> seconds;
  bool onThisNetwork = false;
};

// Returns the exit code so that main can report and leave in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "veltrane-devsim: %s\n", message.c_str());
  return kBadInput;
}

// Nothing when the command line is unusable; the reason is in `error`.
std::optional<Options> ParseOptions(const QStringList& arguments, std::string& error) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Simulated devices answering discovery, system info, network info and settings "
      "requests on UDP port 1638. Run it only inside scripts/isolated-net.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption devices("devices", "Devices to play, from a JSON file.", "FILE");
  const QCommandLineOption count("count", "Also play N generated devices.", "N");
  const QCommandLineOption log("log", "Write every received datagram to FILE, in hex.", "FILE");
  const QCommandLineOption seconds("seconds", "End after S seconds.", "S");
  const QCommandLineOption onThisNetwork(
      "on-this-network",
      "Play the devices even where this network namespace holds more than loopback, that is "
      "on a real network, where they answer whoever asks. Without it the simulator refuses "
      "to start outside scripts/isolated-net.");
  parser.addOptions({devices, count, log, seconds, onThisNetwork});
  // parse() only reports a bad option, where process() would print it and exit with 1 by itself;
  // this way main can answer with kBadInput. It also leaves --help to the check below.
  if (!parser.parse(arguments)) {
    error = parser.errorText().toStdString();
    return std::nullopt;
  }
  if (parser.isSet(help)) parser.showHelp(0);  // ends the program

  Options options;
  options.devicesFile = parser.value(devices).toStdString();
  options.logFile = parser.value(log).toStdString();
  options.onThisNetwork = parser.isSet(onThisNetwork);
  if (!parser.positionalArguments().isEmpty()) {
    error = "unexpected argument " + parser.positionalArguments().first().toStdString();
    return std::nullopt;
  }
  if (parser.isSet(count)) {
    bool isNumber = false;
    options.count = parser.value(count).toULongLong(&isNumber);
    // A negative or fractional value already fails the conversion, so only the upper limit is left
    // to test; 0 is allowed.
    if (!isNumber || options.count > devsim::kMaxGeneratedDevices) {
      error = "--count must be a whole number from 0 to " +
              std::to_string(devsim::kMaxGeneratedDevices);
      return std::nullopt;
    }
  }
  if (parser.isSet(seconds)) {
    bool isNumber = false;
    options.seconds = parser.value(seconds).toDouble(&isNumber);
    // The conversion accepts "nan" and "inf". NaN compares false with both limits, so without
    // isfinite it would pass the range tests.
    if (!isNumber || !std::isfinite(*options.seconds) || *options.seconds <= 0 ||
        *options.seconds > kMaxSeconds) {
      error = "--seconds must be a number of seconds above 0, at most a week";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Never outlive whoever started us: a demo's window or a test that crashed.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("veltrane-devsim");
  std::string error;
  const std::optional<Options> options = ParseOptions(QCoreApplication::arguments(), error);
  if (!options) return Refuse(error);
  if (!options->onThisNetwork && !veltrane::InPrivateNetwork("veltrane-devsim")) {
    std::fprintf(stderr, "veltrane-devsim: or give --on-this-network to play the devices here\n");
    return kFailure;
  }

  std::vector<devsim::Device> devices;
  try {
    if (!options->devicesFile.empty()) devices = devsim::ReadDevicesFile(options->devicesFile);
  } catch (const devsim::DeviceFileError& e) {
    return Refuse(e.what());
  }
  for (devsim::Device& device : devsim::GenerateDevices(options->count)) {
    devices.push_back(std::move(device));
  }

  try {
    const auto start = devsim::Clock::now();
    devsim::DatagramLog log(options->logFile);
    devsim::DevicePort port(kDevicePort);
    const devsim::WebListeners webListeners(devices);
    devsim::Responder responder(std::move(devices));
    // The one line on standard output: whoever started us may send from now on.
    std::printf("veltrane-devsim: %zu devices on UDP port %u\n", responder.deviceCount(),
                kDevicePort);
    std::fflush(stdout);
    std::optional<devsim::Clock::time_point> end;
    if (options->seconds) {
      end = start + std::chrono::duration_cast<devsim::Clock::duration>(
                        std::chrono::duration<double>(*options->seconds));
    }
    devsim::Serve(port, responder, log, start, end);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veltrane-devsim: %s\n", e.what());
    return kFailure;
  }
  return 0;
}
