#include "engine/storage/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  auto bytes = ReadFileBytes(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Writes replace the whole file and leave no temporary beside it.
TEST(FileIo, WriteThenReadBack) {
  testing::TempFolder folder;
  fs::path file = folder.path() / "state.json";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("first version, longer")));
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("second")));
  EXPECT_EQ(ReadText(file), "second");

  std::vector<std::uint8_t> binary = {0, 1, 2, 255, 0, 7};
  ASSERT_TRUE(WriteFileAtomic(file, binary));
  EXPECT_EQ(ReadFileBytes(file), binary);
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"state.json"});
}

// A missing file or a folder reads as nothing; an empty file reads as no bytes.
TEST(FileIo, ReadDistinguishesMissingFromEmpty) {
  testing::TempFolder folder;
  EXPECT_FALSE(ReadFileBytes(folder.path() / "missing"));
  EXPECT_FALSE(ReadFileBytes(folder.path()));
  ASSERT_TRUE(WriteFileAtomic(folder.path() / "empty", std::string_view()));
  auto empty = ReadFileBytes(folder.path() / "empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// A write that runs out of room half-way leaves the old file whole and no partial file.
TEST(FileIo, FailedWriteKeepsTheOldFile) {
  testing::TempFolder folder;
  fs::path file = folder.path() / "manifest.txt";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old content")));

  // The file size limit makes write() fail with EFBIG after a partial write.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  bool written = WriteFileAtomic(file, std::string(64 * 1024, 'x'), &error);
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), "old content");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"manifest.txt"});
}

// When the final rename fails (or the folder is missing) the failure is reported and nothing is
// left behind.
TEST(FileIo, FailedRenameOrMissingFolderIsReported) {
  testing::TempFolder folder;
  fs::create_directory(folder.path() / "taken");
  fs::path inside = folder.path() / "taken" / "keep";
  ASSERT_TRUE(WriteFileAtomic(inside, std::string_view("kept")));

  std::string error;
  EXPECT_FALSE(WriteFileAtomic(folder.path() / "taken", std::string_view("new"), &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_EQ(ReadText(inside), "kept");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"taken"});

  EXPECT_FALSE(WriteFileAtomic(folder.path() / "no-such" / "f", std::string_view("x"), &error));
  EXPECT_FALSE(fs::exists(folder.path() / "no-such"));
}

// Writers on several threads never mix their bytes: the file ends as one whole payload.
TEST(FileIo, ConcurrentWritersLeaveOneWholePayload) {
  testing::TempFolder folder;
  fs::path file = folder.path() / "shared.bin";
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&file, t] {
      std::string payload(32 * 1024, static_cast<char>('a' + t));
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(WriteFileAtomic(file, payload));
    });
  }
  for (auto& w : writers) w.join();

  std::string text = ReadText(file);
  ASSERT_EQ(text.size(), 32u * 1024);
  EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"shared.bin"});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A copy replaces the target whole or not at all, in both durabilities, and leaves no temporary.
TEST(FileIo, CopyFileAtomicReplacesWholeOrLeavesTheTarget) {
  testing::TempFolder dir;
  const fs::path source = dir.path() / "source.bin", target = dir.path() / "target.bin";
  ASSERT_TRUE(WriteFileAtomic(source, std::string_view("new bytes")));
  ASSERT_TRUE(WriteFileAtomic(target, std::string_view("old")));

  for (WriteDurability d : {WriteDurability::Synced, WriteDurability::Deferred}) {
    std::string error;
    ASSERT_TRUE(CopyFileAtomic(source, target, 1024, &error, d)) << error;
    EXPECT_EQ(ReadText(target), "new bytes");
  }
  struct Case {
    fs::path from;
    std::uint64_t max;
    std::string error;
  };
  ASSERT_TRUE(WriteFileAtomic(target, std::string_view("old")));
  for (const Case& c : std::vector<Case>{{dir.path() / "none.bin", 1024, "File not found: "},
                                         {dir.path(), 1024, "Not a file: "},
                                         {source, 4, "larger than 4 bytes"}}) {
    std::string error;
    EXPECT_FALSE(CopyFileAtomic(c.from, target, c.max, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(ReadText(target), "old");
  }
  std::vector<std::string> left = Entries(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"source.bin", "target.bin"}));
}

}  // namespace
}  // namespace engine
