/*
 * Checks how numbered file names are built, how the app's folder paths are formed and created, and
 * which files a recursive listing returns. The folder tests work on real directories that the
 * fixture provides, and the temporary folder comes from a scripted device answer. Paths that would
 * leave the app's folders must give no value or an empty list, together with a log line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "src/bridge/platform/qz_utils_files.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class FileHelpersTest : public testing_platform::AppFoldersTest {
 protected:
  // Takes a copy before sorting, because QueryAllFilePaths returns a list that its next call
  // refills. Sorting makes the comparison independent of the order in which the file system names
  // entries.
  std::vector<std::string> Listing(const fs::path& root, bool needMeta,
                                   const std::vector<std::string>& exclude = {}) {
    std::vector<std::string> out = QZUtils::QueryAllFilePaths(root.string(), needMeta, exclude);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(CreateFileName, PadsToTheMinimumDigits) {
  struct Case {
    int no, minDigits;
    const char* suffix;
    const char* expected;
  };
  // The minimum counts digits without the sign, so -7 at 3 becomes -007, and longer numbers are
  // not cut. INT_MIN has no positive counterpart in an int, yet its digits must come out whole. A
  // minimum of zero or less pads nothing.
  const Case cases[] = {
      {7, 3, "", "img_007"},
      {7, 1, "", "img_7"},
      {1234, 3, "", "img_1234"},
      {0, 3, ".png", "img_000.png"},
      {7, 0, "", "img_7"},
      {-7, 3, "", "img_-007"},
      {INT_MIN, 3, "", "img_-2147483648"},
      {5, -4, "", "img_5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QZUtils::CreateFileName("img_", c.no, c.suffix, c.minDigits), c.expected);
  }
  // A request for 1000 digits is capped at 99, to which the one-letter prefix is added.
  EXPECT_EQ(QZUtils::CreateFileName("x", 1, "", 1000).size(), 1u + 99u);
}

TEST_F(FileHelpersTest, FileListRunsFromStartToCountInclusive) {
  const auto names = [](const BetterList<std::string>& list) {
    std::vector<std::string> out;
    for (const std::string& s : list) out.push_back(s);
    return out;
  };
  using V = std::vector<std::string>;
  // The number is the last index, not a length: with the start at its default of 1 it gives three
  // names, while a start of 0 below gives four. A start past the end gives an empty list.
  EXPECT_EQ(names(QZUtils::CreateFileList("f", 3)), (V{"f001", "f002", "f003"}));
  EXPECT_EQ(names(QZUtils::CreateFileList("f", 3, ".png", 0)),
            (V{"f000.png", "f001.png", "f002.png", "f003.png"}));
  EXPECT_EQ(names(QZUtils::CreateFileList("f", 12, "", 11, 1)), (V{"f11", "f12"}));
  EXPECT_TRUE(names(QZUtils::CreateFileList("f", 2, "", 3)).empty());
  // INT_MAX must not overflow the counter, and a huge list is refused before allocating.
  EXPECT_EQ(names(QZUtils::CreateFileList("f", INT_MAX, "", INT_MAX)), (V{"f2147483647"}));
  // INT_MAX - INT_MIN + 1 is 4294967296, so the count has to be worked out in more than 32 bits.
  EXPECT_EQ(QZUtils::CreateFileList("f", INT_MAX, "", INT_MIN).size(), 0);
  EXPECT_TRUE(Logged("CreateFileList: refused a list of 4294967296 names"));
}

TEST_F(FileHelpersTest, TemporaryFolderGetsATrailingSlash) {
  // An empty answer stays empty, since adding a slash would turn it into the root of the file
  // system. No answer stays no value.
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"/data/cache", "/data/cache/"},
      {"/data/cache/", "/data/cache/"},
      {"", ""},
      {std::nullopt, std::nullopt}};
  for (const auto& [answer, expected] : cases) {
    device->SetAnswer(40, answer);
    EXPECT_EQ(QZUtils::GetTemporaryFolderPath(), expected);
  }
}

TEST_F(FileHelpersTest, WritableFolderIsCreatedUnderPersistentData) {
  // The name's own ending is kept: "games/abc" gets no slash, "shots/" keeps its slash, and no
  // name gives the root with one. GetCachesFolderPath also resolves under the persistent folder,
  // not under the cache.
  EXPECT_EQ(QZUtils::GetWritableFolderPath("games/abc"), persistent.string() + "/games/abc");
  EXPECT_TRUE(fs::is_directory(persistent / "games" / "abc"));
  EXPECT_EQ(QZUtils::GetCachesFolderPath("shots/"), persistent.string() + "/shots/");
  EXPECT_TRUE(fs::is_directory(persistent / "shots"));
  EXPECT_EQ(QZUtils::GetWritableFolderPath(), persistent.string() + "/");
}

TEST_F(FileHelpersTest, WritableFolderRefusesNamesLeavingTheRoot) {
  // The second name climbs out only after entering a folder. A doubled slash and a backslash are
  // refused even though "a//b" would stay inside.
  for (const char* name : {"../escape", "a/../../escape", "/tmp/escape", "a//b", "a\\b"}) {
    EXPECT_EQ(QZUtils::GetWritableFolderPath(name), std::nullopt) << name;
  }
  EXPECT_EQ(CountLogged("GetWritableFolderPath: refused folder"), 5);
  EXPECT_FALSE(fs::exists(base / "escape"));
  // Without a persistent root there is nothing to build on, so the result is no value rather than
  // a relative path.
  engine::Folders::SetPersistentData({});
  EXPECT_EQ(QZUtils::GetCachesFolderPath("x"), std::nullopt);
}

TEST_F(FileHelpersTest, ListingLeavesOutMetaFilesWithoutNeedMeta) {
  Write(persistent / "x.png", "p");
  Write(persistent / "x.png.meta", "m");
  EXPECT_EQ(Listing(persistent, false),
            (std::vector<std::string>{(persistent / "x.png").string()}));
}

// With needMeta only a folder's own companion is dropped; files come before subfolders.
TEST_F(FileHelpersTest, ListingWithNeedMetaDropsOnlyFolderCompanions) {
  Write(persistent / "sub" / "y.txt", "y");
  Write(persistent / "sub" / "y.txt.meta", "m");
  Write(persistent / "sub.meta", "m");
  Write(persistent / "top.txt", "t");
  Write(persistent / "skip" / "z.txt", "z");
  const std::vector<std::string> listed =
      QZUtils::QueryAllFilePaths(persistent.string(), true, {"/skip"});
  // Contents are compared on a sorted copy; the list itself stays as returned, because its first
  // entry is checked for order below.
  std::vector<std::string> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{(persistent / "sub" / "y.txt").string(),
                                              (persistent / "sub" / "y.txt.meta").string(),
                                              (persistent / "top.txt").string()}));
  EXPECT_EQ(listed.front(), (persistent / "top.txt").string());
}

TEST_F(FileHelpersTest, ListingIsOneSharedListRefilledEachCall) {
  Write(persistent / "a" / "1.txt", "1");
  Write(cache / "2.txt", "2");
  // Held by reference on purpose: after the second call the same list shows the other folder's
  // files. A caller that needs a result for longer must copy it.
  const std::vector<std::string>& first =
      QZUtils::QueryAllFilePaths((persistent / "a").string(), false);
  EXPECT_EQ(first.size(), 1u);
  const std::vector<std::string>& second = QZUtils::QueryAllFilePaths(cache.string(), false);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, (std::vector<std::string>{(cache / "2.txt").string()}));
  // A missing folder inside the app's folders is no refusal: the list is emptied and no refusal is
  // logged.
  QZUtils::QueryAllFilePaths((persistent / "missing").string(), false);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(CountLogged("QueryAllFilePaths: refused"), 0);
}

TEST_F(FileHelpersTest, ListingStaysInsideTheAppFolders) {
  Write(base / "outside" / "secret.txt", "s");
  Write(persistent / "in.txt", "i");
  // The link lies inside an allowed folder but leads out of it, so the listing must not follow it
  // to secret.txt.
  fs::create_directory_symlink(base / "outside", persistent / "link");
  EXPECT_TRUE(QZUtils::QueryAllFilePaths((base / "outside").string(), false).empty());
  EXPECT_TRUE(QZUtils::QueryAllFilePaths((persistent / ".." / "outside").string(), false).empty());
  EXPECT_EQ(CountLogged("QueryAllFilePaths: refused path"), 2);
  EXPECT_EQ(Listing(persistent, false),
            (std::vector<std::string>{(persistent / "in.txt").string()}));
}

}  // namespace
}  // namespace mossbay
