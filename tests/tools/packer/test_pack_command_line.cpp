// The packer's command line: --help is not an error, and a wrong command line names what is
// missing or extra.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"

namespace {

struct ArgsCase {
  std::vector<std::string> args;
  int code;
  std::string message;  // expected in the output
};

TEST(PackCommandLine, HelpIsNoErrorAndMistakesAreNamed) {
  apptest::ScratchFolder scratch;
  // Three arguments are required and a fourth is optional, so two leave only INSTALLED_ROOT
  // missing and the fifth, "e", is the first one too many. The "--frames" case has three
  // arguments, so its count alone would be accepted.
  const std::vector<ArgsCase> cases = {
      {{"--help"}, 0, "usage: mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]"},
      {{"-h"}, 0, "usage: mossbay-pack SOURCE_DIR MAP_FILE INSTALLED_ROOT [SERVER_ROOT]"},
      {{}, 2, "mossbay-pack: SOURCE_DIR, MAP_FILE and INSTALLED_ROOT are missing"},
      {{"src", "map.json"}, 2, "mossbay-pack: INSTALLED_ROOT is missing"},
      {{"a", "b", "c", "d", "e"}, 2, "mossbay-pack: unexpected argument \"e\""},
      {{"--frames", "b", "c"}, 2, "mossbay-pack: unknown option \"--frames\""},
  };
  for (const ArgsCase& c : cases) {
    apptest::ProcessResult r = apptest::RunProcess(MOSSBAY_PACK, c.args, {}, scratch.path(),
                                                   nullptr, std::chrono::seconds(10));
    // The streams are joined because the table doesn't say which one carries a message; only help
    // is tied to stdout, below.
    const std::string all = r.out + r.err;
    // The exit code is compared only for a process that ended by itself within the ten seconds.
    ASSERT_TRUE(r.exited) << c.message;
    EXPECT_EQ(r.code, c.code) << all;
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    if (c.code == 0) {
      EXPECT_NE(r.out.find("usage:"), std::string::npos) << "help goes to stdout";
    }
  }
}

}  // namespace
