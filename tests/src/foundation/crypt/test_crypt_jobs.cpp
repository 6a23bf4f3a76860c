#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "engine/core/scene_object.h"
#include "src/foundation/crypt/crypt_jobs.h"
#include "tests/src/foundation/crypt/temp_dir.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

class CryptJobs : public testing_support::EngineTest {
 public:
  // Frames with real time between them, so worker threads can finish.
  template <class Pred>
  void RunUntil(Pred done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(CryptJobs, EachMd5JobReportsItsOwnDigestInALaterFrame) {
  std::vector<std::string> got(3);
  const char* inputs[] = {"", "abc", "mossbay"};
  for (int i = 0; i < 3; ++i) {
    CryptUtils::Md5Asyn(Bytes(inputs[i]), [&got, i](const std::string& d) { got[i] = d; });
  }
  EXPECT_NE(engine::SceneObject::Find("__MD5Thread__"), nullptr);
  EXPECT_EQ(got[1], "") << "never in the frame that started it";
  RunUntil([&] { return !got[0].empty() && !got[1].empty() && !got[2].empty(); });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], CryptUtils::Md5(std::string_view(inputs[i])));
  EXPECT_EQ(got[1], "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(engine::SceneObject::Find("__MD5Thread__"), nullptr) << "companions are gone";
}

TEST_F(CryptJobs, LzmaJobsReportTheirNameAndTheOutputRoundTrips) {
  auto dir = std::filesystem::temp_directory_path() / ("crypt-jobs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "in.txt") << std::string(100000, 'x') << "tail";
  }
  std::string reported;
  CryptUtils::CompressFileLZMAAsyn(dir / "in.txt", dir / "in.lzma", "pack",
                                   [&](const std::string& n) { reported = n; });
  RunUntil([&] { return !reported.empty(); });
  EXPECT_EQ(reported, "pack");
  reported.clear();
  CryptUtils::DecompressFileLZMAAsyn(dir / "in.lzma", dir / "out.txt", "unpack",
                                     [&](const std::string& n) { reported = n; });
  RunUntil([&] { return !reported.empty(); });
  EXPECT_EQ(reported, "unpack");
  std::ifstream a(dir / "in.txt"), b(dir / "out.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
            std::string(std::istreambuf_iterator<char>(b), {}));
  // A failing job still reports; the caller checks the output itself.
  reported.clear();
  CryptUtils::DecompressFileLZMAAsyn(dir / "missing", dir / "never.txt", "bad",
                                     [&](const std::string& n) { reported = n; });
  RunUntil([&] { return !reported.empty(); });
  EXPECT_EQ(reported, "bad");
  EXPECT_FALSE(std::filesystem::exists(dir / "never.txt"));
  std::filesystem::remove_all(dir);
}

TEST_F(CryptJobs, JobWhoseCompanionDiesNeverReports) {
  bool reported = false;
  // Large enough that the worker, started in the first frame, cannot finish before that frame's
  // update pass even on a busy machine.
  CryptUtils::Md5Asyn(Bytes(std::string(64 << 20, 'a')),
                      [&](const std::string&) { reported = true; });
  Frames(1);
  engine::DestroyNow(engine::SceneObject::Find("__MD5Thread__"));
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(reported);
}

// The asynchronous form fails where the synchronous one does, and says so: an empty digest,
// never the digest of empty input.
TEST_F(CryptJobs, Md5OfAnUnreadableFileReportsFailure) {
  TempDir dir;
  for (const std::filesystem::path& path : {dir / "missing", dir.path()}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(CryptUtils::Md5FromFile(path).ok());
    std::optional<std::string> got;
    CryptUtils::Md5FromFileAsyn(path, [&](const std::string& d) { got = d; });
    EXPECT_FALSE(got) << "never in the frame that started it";
    RunUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "");
    EXPECT_TRUE(Logged("Md5FromFileAsyn: OpenFailed " + path.string()));
  }
  WriteFile(dir / "abc", "abc");
  std::string got;
  CryptUtils::Md5FromFileAsyn(dir / "abc", [&](const std::string& d) { got = d; });
  RunUntil([&] { return !got.empty(); });
  EXPECT_EQ(got, "900150983CD24FB0D6963F7D28E17F72");
}

// A running LZMA job is stopped and waited for when its companion goes, at engine shutdown as
// on a scene change: nothing keeps writing afterwards and no temporary file stays behind.
TEST_F(CryptJobs, RunningLzmaJobIsCancelledAndJoinedWhenItsCompanionGoes) {
  TempDir dir;
  {
    // Random bytes compress slowly, so the job is surely still running when it is stopped.
    std::string bytes(32 << 20, '\0');
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t v = random();
      std::memcpy(&bytes[i], &v, 8);
    }
    WriteFile(dir / "in.bin", bytes);
  }
  for (bool shutdown : {true, false}) {
    SCOPED_TRACE(shutdown ? "engine shutdown" : "companion destroyed");
    if (!shutdown) engine::Engine::Init();
    bool reported = false;
    CryptUtils::CompressFileLZMAAsyn(dir / "in.bin", dir / "out.lzma", "job",
                                     [&](const std::string&) { reported = true; });
    Frames(1);  // the worker starts before the first frame
    RunUntil([&] { return dir.EntryCount() > 1; });
    ASSERT_EQ(dir.EntryCount(), 2u) << "the job writes its temporary file";
    if (shutdown) {
      engine::Engine::Shutdown();
    } else {
      engine::DestroyNow(engine::SceneObject::Find("__LZMAThread__"));
      Frames(1);
    }
    EXPECT_EQ(dir.EntryCount(), 1u) << "the temporary file is gone once the companion is";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dir.EntryCount(), 1u) << "and nothing writes any more";
    EXPECT_FALSE(reported);
  }
}

}  // namespace
}  // namespace mossbay
