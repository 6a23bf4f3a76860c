// The dev server's command line and its port: a wrong argument is named, --help is not an
// error, and a port already in use is refused instead of shared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"
#include "tools/devserver/dev_server.h"

namespace {

namespace fs = std::filesystem;

// Two servers on one port would each get part of the connections: the second is refused.
TEST(DevServerPort, APortInUseIsRefused) {
  apptest::ScratchFolder scratch;
  mossbay::devserver::DevServer first(scratch.path());
  const int port = first.Bind(0);
  ASSERT_GT(port, 0);
  mossbay::devserver::DevServer second(scratch.path());
  EXPECT_EQ(second.Bind(port), -1);
}

struct ArgsCase {
  std::vector<std::string> args;  // "ROOT" stands for an existing folder
  int code;
  std::string message;  // expected in the output
};

TEST(DevServerCommandLine, WrongArgumentsAreNamedAndHelpIsNoError) {
  apptest::ScratchFolder scratch;
  mossbay::devserver::DevServer busy(scratch.path());
  const int busyPort = busy.Bind(0);
  ASSERT_GT(busyPort, 0);
  const std::vector<ArgsCase> cases = {
      {{"--help"}, 0, "usage: mossbay-devserver --root DIR"},
      {{"-h"}, 0, "usage: mossbay-devserver --root DIR"},
      {{}, 2, "mossbay-devserver: --root DIR is missing"},
      {{"--port", "0"}, 2, "mossbay-devserver: --root DIR is missing"},
      {{"--root"}, 2, "mossbay-devserver: --root needs a value"},
      {{"--root", "ROOT", "--port", "http"},
       2,
       "mossbay-devserver: --port needs a number from 0 to 65535, not \"http\""},
      {{"--root", "ROOT", "--port", "70000"},
       2,
       "mossbay-devserver: --port needs a number from 0 to 65535, not \"70000\""},
      {{"--root", "ROOT", "--bogus"}, 2, "mossbay-devserver: unknown argument \"--bogus\""},
      {{"--root", (scratch.path() / "nowhere").string()},
       2,
       "mossbay-devserver: --root: no such folder: "},
      {{"--root", "ROOT", "--port", std::to_string(busyPort)},
       1,
       "mossbay-devserver: cannot listen on 127.0.0.1:" + std::to_string(busyPort)},
  };
  for (const ArgsCase& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "ROOT") a = scratch.path().string();
    apptest::ProcessResult r = apptest::RunProcess(MOSSBAY_DEVSERVER, args, {}, scratch.path(),
                                                   nullptr, std::chrono::seconds(10));
    const std::string all = r.out + r.err;
    ASSERT_TRUE(r.exited) << c.message;
    EXPECT_EQ(r.code, c.code) << all;
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
  }
}

}  // namespace
