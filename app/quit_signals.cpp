#include "app/quit_signals.h"

#include <csignal>

namespace mossbay::host {
namespace {

volatile std::sig_atomic_t g_signalled = 0;

extern "C" void OnQuitSignal(int) {
  g_signalled = 1;
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: a shutdown that hangs can still be interrupted.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() {
  return g_signalled != 0;
}

}  // namespace mossbay::host
