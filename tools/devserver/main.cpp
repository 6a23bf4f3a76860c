// mossbay-devserver --root DIR [--port N]
// Serves a packed content tree on 127.0.0.1 (port 8580 by default; 0 picks a free one) until
// SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "tools/devserver/dev_server.h"

namespace {

int Usage() {
  std::cerr << "usage: mossbay-devserver --root DIR [--port N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  int port = 8580;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return Usage();
      port = static_cast<int>(value);
    } else {
      return Usage();
    }
  }
  std::error_code ec;
  if (root.empty() || !std::filesystem::is_directory(root, ec)) {
    std::cerr << "mossbay-devserver: no such folder: " << root << "\n";
    return Usage();
  }

  // The signals are taken by sigwait below, so every thread started from here on blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  mossbay::devserver::DevServer server(std::filesystem::canonical(root, ec));
  int bound = server.Bind(port);
  if (bound < 0) {
    std::cerr << "mossbay-devserver: cannot listen on 127.0.0.1:" << port << "\n";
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
