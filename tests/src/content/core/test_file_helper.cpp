/*
 * Checks the file operations of FileHelper on real files in a temporary tree, and its path
 * functions on plain texts. The fixture supplies the tree, and P turns a short relative name into
 * a full path inside it. Most operations answer with a bool, but some do not tell the caller about
 * a failure, so the tests also read back what is on disk. Steps within a test build on one
 * another: later calls rely on files and folders that earlier ones left behind.
 */
#include "src/content/core/file_helper.h"

#include <gtest/gtest.h>

#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class FileHelperTest : public testing_support::ContentTest {
 public:
  // Returns a string because the helpers under test are called with strings, and starts at the
  // root of the temporary tree, above the persistent and shipped folders.
  std::string P(const std::string& relative) const { return (temp.path() / relative).string(); }
};

TEST_F(FileHelperTest, WriteBytesCreatesTheFolderAndTruncates) {
  // The length decides how much is written: 3 of the 6 bytes.
  ASSERT_TRUE(FileHelper::WriteBytesToFile(P("a/b/c.bin"), "abcdef", 3));
  EXPECT_EQ(ReadFile(P("a/b/c.bin")), "abc");
  // The file still holds "abc" at this point, so a size of 0 proves that old contents are cut off.
  ASSERT_TRUE(FileHelper::WriteBytesToFile(P("a/b/c.bin"), "abcdef", 0));
  EXPECT_TRUE(fs::exists(P("a/b/c.bin")));
  EXPECT_EQ(fs::file_size(P("a/b/c.bin")), 0u) << "length 0 leaves an empty file";
  // A length of 100 is limited to the 2 bytes that the text really has.
  ASSERT_TRUE(FileHelper::WriteBytesToFile(P("a/b/c.bin"), "xy", 100));
  EXPECT_EQ(ReadFile(P("a/b/c.bin")), "xy") << "never reads past the bytes given";
  ASSERT_TRUE(FileHelper::WriteTextToFile(P("t.txt"), "héllo"));
  EXPECT_EQ(ReadFile(P("t.txt")), "héllo") << "UTF-8, no byte-order mark";
  EXPECT_FALSE(FileHelper::CreateAssetbundleFile(P("missing/folder/x"), "x", 1))
      << "the package writer does not create folders";
  // Works because the first write of this test already created folder "a".
  EXPECT_TRUE(FileHelper::CreateAssetbundleFile(P("a/x"), "x", 1));
}

TEST_F(FileHelperTest, SizesOfFilesAndFolders) {
  WriteFile(P("sizes/one"), std::string(1023, 'a'));
  WriteFile(P("sizes/sub/two"), std::string(2048, 'b'));
  // Each file is divided by 1024 on its own and the remainder is lost: 1023 bytes count as 0 and
  // 2048 bytes as 2, which gives 2. Subfolders are included. GetFileSize below answers in bytes
  // instead.
  EXPECT_EQ(FileHelper::GetAllFileSize(P("sizes")), 2) << "whole KiB per file";
  EXPECT_EQ(FileHelper::GetAllFileSize(P("none")), 0);
  EXPECT_EQ(FileHelper::GetFileSize(P("sizes/one")), 1023);
  EXPECT_EQ(FileHelper::GetFileSize(P("none")), 0);
}

TEST_F(FileHelperTest, CopyFileKeepsOrReplaces) {
  EXPECT_FALSE(FileHelper::CopyFile(P("none"), P("dest"), true));
  WriteFile(P("src"), "new");
  ASSERT_TRUE(FileHelper::CopyFile(P("src"), P("deep/dest"), false));
  EXPECT_EQ(ReadFile(P("deep/dest")), "new");
  // The source changes between the copies, so the destination's text shows which copy took effect.
  WriteFile(P("src"), "newer");
  // With the last argument false an existing destination is kept and the answer is false, the same
  // answer as for a missing source.
  EXPECT_FALSE(FileHelper::CopyFile(P("src"), P("deep/dest"), false));
  EXPECT_EQ(ReadFile(P("deep/dest")), "new");
  EXPECT_TRUE(FileHelper::CopyFile(P("src"), P("deep/dest"), true));
  EXPECT_EQ(ReadFile(P("deep/dest")), "newer");
}

// The folder and the name are joined with "/" and checked: a name cannot reach outside.
TEST_F(FileHelperTest, DeleteFilesJoinsWithSlashAndRefusesEscapes) {
  WriteFile(P("dir/sub/f.txt"), "x");
  WriteFile(P("outside.txt"), "keep");
  EXPECT_FALSE(FileHelper::DeleteFiles(P("dir"), "../outside.txt"));
  EXPECT_TRUE(fs::exists(P("outside.txt")));
  // A backslash is refused outright; it is not read as a separator that would reach sub/f.txt.
  EXPECT_FALSE(FileHelper::DeleteFiles(P("dir"), "sub\\f.txt"));
  EXPECT_FALSE(FileHelper::DeleteFiles(P("nodir"), "f.txt"));
  EXPECT_FALSE(FileHelper::DeleteFiles(P("dir"), "none.txt"));
  EXPECT_TRUE(FileHelper::DeleteFiles(P("dir"), "sub/f.txt"));
  EXPECT_FALSE(fs::exists(P("dir/sub/f.txt")));
  WriteFile(P("dirname.txt"), "x");
  // The two texts are simply put together, so folder "dir" and "name.txt" name the file
  // dirname.txt next to the folder.
  FileHelper::DeleteFile(P("dir"), "name.txt");
  EXPECT_FALSE(fs::exists(P("dirname.txt"))) << "DeleteFile joins without a separator";
}

TEST_F(FileHelperTest, DeleteAllChildSkipsWhatTheFilterMatches) {
  WriteFile(P("clear/a.txt"), "x");
  WriteFile(P("clear/.hidden"), "x");
  WriteFile(P("clear/sub/b.txt"), "x");
  // The filter names what to keep: entries with the attribute stay, here the name with a leading
  // dot, while other files and whole subfolders go.
  FileHelper::DeleteAllChild(P("clear"), FileAttributes::Hidden);
  EXPECT_FALSE(fs::exists(P("clear/a.txt")));
  EXPECT_FALSE(fs::exists(P("clear/sub")));
  EXPECT_TRUE(fs::exists(P("clear/.hidden")));
  // None matches no entry, so everything inside is deleted, but the folder itself remains.
  FileHelper::DeleteAllChild(P("clear"), FileAttributes::None);
  EXPECT_TRUE(fs::is_empty(P("clear")));
  // A missing folder has to be tolerated; an exception here would fail the test.
  FileHelper::DeleteAllChild(P("no-such-folder"), FileAttributes::None);
}

TEST_F(FileHelperTest, CopyDirectoryHonoursIgnoreListsAndCover) {
  WriteFile(P("from/a.txt"), "a");
  WriteFile(P("from/b.meta"), "b");
  WriteFile(P("from/sub/c.txt"), "c");
  WriteFile(P("from/skip/d.txt"), "d");
  // An older file is already in the target, so the first run shows what happens without the cover
  // flag and the last one what happens with it.
  WriteFile(P("to/a.txt"), "old");
  const std::vector<std::string> extensions = {".meta"};
  const std::vector<std::string> folders = {"skip"};
  std::vector<std::string> notified;
  // Collects the target path of each file reported as copied. Files that were ignored or kept must
  // not appear, which leaves sub/c.txt alone in the first run.
  auto notify = [&](const std::string& target) { notified.push_back(target); };
  EXPECT_TRUE(FileHelper::CopyDirectoryAllChildren(P("from"), P("to"), &extensions, &folders, false,
                                                   notify));
  EXPECT_EQ(ReadFile(P("to/a.txt")), "old") << "kept without the cover flag";
  EXPECT_FALSE(fs::exists(P("to/b.meta")));
  EXPECT_FALSE(fs::exists(P("to/skip")));
  EXPECT_EQ(ReadFile(P("to/sub/c.txt")), "c");
  EXPECT_EQ(notified, std::vector<std::string>{P("to/sub/c.txt")});
  // Null lists mean that nothing is ignored, and a null callback is accepted.
  EXPECT_TRUE(
      FileHelper::CopyDirectoryAllChildren(P("from"), P("to"), nullptr, nullptr, true, nullptr));
  EXPECT_EQ(ReadFile(P("to/a.txt")), "a");
  EXPECT_EQ(ReadFile(P("to/b.meta")), "b");
  EXPECT_TRUE(
      FileHelper::CopyDirectoryAllChildren(P("missing"), P("to2"), nullptr, nullptr, true, nullptr))
      << "errors are logged, the answer stays true";
  // Since the return value does not show the failure, the log is what a caller has to go by.
  EXPECT_FALSE(lines.empty());
}

TEST(FileHelperText, PathWithoutExtensionAndRelativePaths) {
  // The cut is made at the last dot of the whole text, even when that dot belongs to a folder:
  // "a/b.c/d" becomes "a/b". Just one extension goes, so "a.tar.gz" keeps ".tar".
  const std::pair<const char*, const char*> stems[] = {
      {"a/b.c/d", "a/b"}, {"ui/x.png", "ui/x"}, {"plain", "plain"}, {"a.tar.gz", "a.tar"}};
  for (const auto& [in, out] : stems) EXPECT_EQ(FileHelper::GetPathWithoutExtension(in), out);
  // Backslashes become slashes, then everything up to the last occurrence of the root is removed,
  // so "/a/Resources/x/Resources/y.txt" gives "y.txt". A path that ends at the root gives an empty
  // text, and one without the root comes back whole.
  const struct {
    const char* root;
    const char* path;
    const char* expected;
  } relative[] = {
      {"Resources", "C:\\proj\\Assets\\Resources\\ui\\a.png", "ui/a.png"},
      {"Resources", "C:\\proj\\Assets\\Resources", ""},
      {"Resources", "/a/Resources/x/Resources/y.txt", "y.txt"},
      {"Missing", "C:\\a\\b.txt", "C:/a/b.txt"},
  };
  for (const auto& c : relative) {
    EXPECT_EQ(FileHelper::AbsoluteToRelativePath(c.root, c.path), c.expected) << c.path;
  }
  const std::vector<std::string> ext = {".png"};
  EXPECT_TRUE(FileHelper::IsIgnoreFile("a/b.png", &ext));
  // A null list means that no file is ignored.
  EXPECT_FALSE(FileHelper::IsIgnoreFile("a/b.png", nullptr));
  const std::vector<std::string> dirs = {"Editor"};
  // The last folder name must match as a whole, with or without a closing slash, so "Editor" does
  // not cover "Editors".
  EXPECT_TRUE(FileHelper::IsIgnoreFolder("a/Editor", &dirs));
  EXPECT_TRUE(FileHelper::IsIgnoreFolder("a/Editor/", &dirs));
  EXPECT_FALSE(FileHelper::IsIgnoreFolder("a/Editors", &dirs));
}

}  // namespace
}  // namespace mossbay
