/*
 * Checks the rules that turn file and game names into local paths and download addresses, and the
 * copy routines that use those paths. Local paths depend on the hot-fix setting and on the
 * engine's folders, while download addresses depend on the version found in the installed summary.
 * A name that cannot be used yields an empty text, which callers have to test for. The copy
 * routines report failure through the log and a missing destination, so the tests look at the disk
 * after each run.
 */
#include "src/content/core/common.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/storage/folders.h"
#include "src/content/catalogue/installed_summary.h"
#include "src/content/core/error_code.h"
#include "src/content/core/file_helper.h"
#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the base fixture, whose SetUp has already turned hot-fix on; a test that wants
// it off has to say so.
class CommonTest : public testing_support::ContentTest {};

// The installed file is below the persistent folder with hot-fix on, below the shipped assets
// with it off; the game folder is lower-cased.
TEST_F(CommonTest, FileFullNameFollowsTheHotFixFlag) {
  const std::string installed = (persistent / "AssetBundle/game001/ResourcesManifest.cfg").string();
  EXPECT_EQ(Common::GetFileFullName("ResourcesManifest.cfg", "Game001"), installed);
  EXPECT_EQ(Common::GetInitialFileFullName("ResourcesManifest.cfg", "Game001"),
            (shipped / "AssetBundle/game001/ResourcesManifest.cfg").string());
  // Cached files get their own branch, "AssetBundle/Cache/<game>", with the game folder in lower
  // case as well. The DownloadCache.cfg below sits directly in Cache, outside any game folder.
  EXPECT_EQ(Common::GetCacheFileFullName("a/b", "MainApp"),
            (persistent / "AssetBundle/Cache/mainapp/a/b").string());
  EXPECT_EQ(Common::DOWNLOADCACHE_FILE_PATH(),
            (persistent / "AssetBundle/Cache/DownloadCache.cfg").string());
}

TEST_F(CommonTest, FileFullNameWithHotFixOffIsTheShippedCopy) {
  // Has to come before the first path is asked for, because the setting is cached once it has been
  // read.
  SetHotFix(false);
  EXPECT_EQ(Common::GetFileFullName("ResourcesManifest.cfg", "Game001"),
            (shipped / "AssetBundle/game001/ResourcesManifest.cfg").string());
}

// Names from manifests never leave the content root.
TEST_F(CommonTest, RefusedNamesGiveNoPath) {
  // Both the file name and the game name are checked. The rows cover climbing out at the start and
  // in the middle, an absolute path, a backslash, empty names and an embedded zero byte. The last
  // needs the explicit length 3, since a string built from the bare literal would stop at "a".
  const std::pair<std::string, std::string> cases[] = {{"../escape", "game001"},
                                                       {"a/../../b", "game001"},
                                                       {"/etc/passwd", "game001"},
                                                       {"a\\b", "game001"},
                                                       {"", "game001"},
                                                       {"x", "../game"},
                                                       {"x", ""},
                                                       {std::string("a\0b", 3), "game001"}};
  for (const auto& [file, game] : cases) {
    EXPECT_EQ(Common::GetFileFullName(file, game), "") << file << " in " << game;
    EXPECT_EQ(Common::GetInitialFileFullName(file, game), "") << file << " in " << game;
  }
  EXPECT_TRUE(Logged("Refused content path"));
}

TEST_F(CommonTest, NoPersistentFolderGivesNoPath) {
  // An empty base folder must not turn into a relative path such as
  // "AssetBundle/mainapp/AssetBundle", which would resolve against the working directory.
  engine::Folders::SetPersistentData("");
  EXPECT_EQ(Common::PATH(), "");
  EXPECT_EQ(Common::CACHE_PATH(), "");
  EXPECT_EQ(Common::GetFileFullName("AssetBundle", "mainapp"), "");
}

TEST_F(CommonTest, DownloadAddressesUseTheCatalogueVersion) {
  EXPECT_EQ(Common::CalcAssetBundleDownloadURLBySubGame("http://h/base", "Game001"), "")
      << "no installed summary: no address";
  auto summary = std::make_shared<SummaryModel>();
  summary->gameconfig["Game001"].version = 12;
  InstalledSummary::Set(summary);
  EXPECT_EQ(Common::CalcAssetBundleDownloadURLBySubGame("http://h/base", "Other"), "")
      << "no entry and no main-app entry";
  // The installed record is this same shared object, so the main-app entry takes effect without
  // calling Set again.
  summary->mainapp = MainAppResInfo{};
  summary->mainapp->version = 7;
  // A trailing slash on the base is not doubled. The game name goes into the address as written,
  // unlike the lower-cased local folder. "Game001" has its own entry and gives 12; "game001" and
  // "mainapp" have none and take the main app's 7.
  const struct {
    const char* url;
    const char* game;
    const char* expected;
  } cases[] = {
      {"http://h/base", "Game001", "http://h/base/game/Game001/12/AssetBundle/"},
      {"http://h/base/", "Game001", "http://h/base/game/Game001/12/AssetBundle/"},
      {"http://h/base", "game001", "http://h/base/game/game001/7/AssetBundle/"},
      {"http://h", "mainapp", "http://h/game/mainapp/7/AssetBundle/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::CalcAssetBundleDownloadURLBySubGame(c.url, c.game), c.expected) << c.url;
  }
  // This variant adds no game or version, just the folder name and a closing slash.
  EXPECT_EQ(Common::CalcAssetBundleDownloadURL("http://h/x"), "http://h/x/AssetBundle/");
  EXPECT_EQ(Common::CalcAssetBundleDownloadURL("http://h/x/"), "http://h/x/AssetBundle/");
}

TEST_F(CommonTest, HierarchyPathFromTheRootDown) {
  auto* root = engine::SceneObject::Create("Root");
  auto* mid = engine::SceneObject::Create("Mid");
  auto* leaf = engine::SceneObject::Create("Leaf");
  // Links Leaf under Mid under Root; the path is then read from the leaf upwards but written from
  // the root down.
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  EXPECT_EQ(Common::CalcTransformHierarchyPath(leaf->transform()), "Root/Mid/Leaf");
  EXPECT_EQ(Common::CalcTransformHierarchyPath(root->transform()), "Root");
  EXPECT_EQ(Common::CalcTransformHierarchyPath(nullptr), "");
}

// The three configuration files travel together, manifests first.
TEST_F(CommonTest, ConfigurationNamesIncludeTheNamedAssetLists) {
  // Asserted, not just expected, because the next lines index the three entries.
  ASSERT_EQ(Common::MAIN_CONFIG_NAME_ARRAY.size(), 3u);
  EXPECT_STREQ(Common::MAIN_CONFIG_NAME_ARRAY[0], "AssetBundle");
  EXPECT_STREQ(Common::MAIN_CONFIG_NAME_ARRAY[1], "ResourcesManifest.cfg");
  EXPECT_STREQ(Common::MAIN_CONFIG_NAME_ARRAY[2], "ResourcesPackage.cfg");
}

TEST_F(CommonTest, StartCopyInitialFileCopiesShippedToInstalled) {
  // The folder game001 appears twice on purpose: once as the lower-cased game folder, once as part
  // of the package name "game001/ui".
  WriteFile(shipped / "AssetBundle/game001/game001/ui", "package bytes");
  ASSERT_TRUE(Run(Common::StartCopyInitialFile("game001/ui", "Game001")));
  EXPECT_EQ(ReadFile(persistent / "AssetBundle/game001/game001/ui"), "package bytes");
  // Run answers true because the routine finished, not because something was copied, so a refused
  // name shows only in the missing files.
  ASSERT_TRUE(Run(Common::StartCopyInitialFile("../../escape", "game001")));
  // From persistent/AssetBundle/game001, "../../escape" would land in the persistent folder
  // itself; the next line also looks one level higher.
  EXPECT_FALSE(fs::exists(persistent / "escape"));
  EXPECT_FALSE(fs::exists(temp.path() / "escape"));
}

// A plain absolute source becomes "file:///" + path (four slashes) and goes through a request;
// a failed copy logs the address and leaves the destination absent.
TEST_F(CommonTest, CopyOfAMissingSourceLogsAndWritesNothing) {
  const std::string src = (shipped / "missing.cfg").string();
  const std::string dest = (persistent / "out/missing.cfg").string();
  ASSERT_TRUE(Run(Common::StartCopyFile(src, dest)));
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_TRUE(Logged(":file:///" + src + "\nsrc:file:///" + src + "\ndest:" + dest));
  // The direct variant fails in the same way but words its log line differently, so each message
  // is checked separately.
  FileHelper::SyncCopyStreamingAssetsToFile(src, dest);
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_TRUE(Logged(" src:file:///" + src + " dest:" + dest));
}

TEST_F(CommonTest, CopyTakesSourcesThatAlreadyHoldAnAddress) {
  WriteFile(shipped / "a.cfg", "config");
  // Neither "deep" nor "folder" exists yet, so the copy has to create the missing parents.
  const std::string dest = (persistent / "deep/folder/a.cfg").string();
  ASSERT_TRUE(Run(Common::StartCopyFile("file:///" + (shipped / "a.cfg").string(), dest)));
  EXPECT_EQ(ReadFile(dest), "config");
  // Removed so that the second copy must produce the file itself. It is also given a plain path,
  // where the first copy was given a ready address.
  fs::remove(dest);
  FileHelper::SyncCopyStreamingAssetsToFile((shipped / "a.cfg").string(), dest);
  EXPECT_EQ(ReadFile(dest), "config");
}

TEST(ErrorCode, NamesAndValues) {
  // The last row is a value without an enumerator, for which the name is its decimal digits.
  const std::pair<emErrorCode, const char*> cases[] = {
      {emErrorCode::None, "None"},
      {emErrorCode::LoadResourcesManiFestFailed, "LoadResourcesManiFestFailed"},
      {emErrorCode::InvalidURL, "InvalidURL"},
      {emErrorCode::InvalidPackageName, "InvalidPackageName"},
      {static_cast<emErrorCode>(77), "77"}};
  for (const auto& [code, name] : cases) EXPECT_STREQ(ErrorCodeName(code), name);
  // The numbers themselves are pinned too, so inserting or reordering enumerators cannot shift
  // them unnoticed.
  EXPECT_EQ(static_cast<int>(emErrorCode::DownloadAssetBundleFailed), 1005);
  EXPECT_EQ(static_cast<int>(emErrorCode::LoadNewResourcesManiFestFailed), 105);
}

}  // namespace
}  // namespace mossbay
