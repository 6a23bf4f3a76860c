// mossbay-devserver --root DIR [--port N] [--analytics-key KEY] [--events-db FILE]
// Serves a packed content tree on 127.0.0.1 (port 8580 by default; 0 picks a free one) until
// SIGINT or SIGTERM. Exit status: 0 after a stop, 1 when it cannot listen, 2 for a wrong
// command line.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tools/devserver/dev_server.h"

namespace {

constexpr const char* kUsage =
    "usage: mossbay-devserver --root DIR [--port N] [--analytics-key KEY] [--events-db FILE]\n"
    "  --root DIR  the packed content tree to serve\n"
    "  --port N    the port on 127.0.0.1 (default 8580; 0 picks a free one and prints it)\n"
    "  --analytics-key KEY  the key analytics event signs are checked with\n"
    "  --events-db FILE     the SQLite file accepted events and reports go to\n"
    "  --help      show this text\n";

struct Options {
  std::string root;
  int port = 8580;
  bool help = false;
  mossbay::devserver::ServiceOptions services;
};

int Wrong(const std::string& what) {
  std::cerr << "mossbay-devserver: " << what << "\n" << kUsage;
  return 2;
}

std::optional<int> ParsePort(std::string_view text) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
    return std::nullopt;
  return value;
}

// The options, or the exit status of a wrong command line (with its message printed).
std::optional<int> Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return std::nullopt;
    }
    if (arg != "--root" && arg != "--port" && arg != "--analytics-key" && arg != "--events-db")
      return Wrong("unknown argument \"" + arg + "\"");
    if (i + 1 >= argc) return Wrong(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--root") {
      o.root = value;
    } else if (arg == "--analytics-key") {
      o.services.analyticsKey = value;
    } else if (arg == "--events-db") {
      o.services.eventsDb = value;
    } else if (std::optional<int> port = ParsePort(value)) {
      o.port = *port;
    } else {
      return Wrong("--port needs a number from 0 to 65535, not \"" + value + "\"");
    }
  }
  if (o.root.empty()) return Wrong("--root DIR is missing");
  std::error_code ec;
  if (!std::filesystem::is_directory(o.root, ec)) return Wrong("--root: no such folder: " + o.root);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (std::optional<int> wrong = Parse(argc, argv, options)) return *wrong;
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }

  // The signals are taken by sigwait below, so every thread started from here on blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::error_code ec;
  mossbay::devserver::DevServer server(std::filesystem::canonical(options.root, ec),
                                       options.services);
  int bound = server.Bind(options.port);
  if (bound < 0) {
    std::cerr << "mossbay-devserver: cannot listen on 127.0.0.1:" << options.port
              << " (is another server using it? --port 0 picks a free one)\n";
    return 1;
  }
  std::cout << "devserver: listening on http://127.0.0.1:" << bound << std::endl;

  bool served = true;
  std::thread serving([&] {
    served = server.Serve();
    kill(getpid(), SIGTERM);  // ends the wait below when serving stopped by itself
  });
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  serving.join();
  std::cout << "devserver: stopped" << std::endl;
  return served ? 0 : 1;
}
