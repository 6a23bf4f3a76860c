/*
 * Checks the JSON reader and writer through the two records built on them, the package lists and
 * the download cache. A read or a write to text either succeeds completely or answers false and
 * leaves its target alone, so callers can keep using the old value. The round-trip tests save to a
 * folder that does not exist yet, load into a fresh object and compare the contents.
 */
#include "src/content/core/json_file.h"

#include <gtest/gtest.h>

#include "src/content/core/download_cache.h"
#include "src/content/core/resources_packages.h"
#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class JsonFileTest : public testing_support::ContentTest {};

// Every failed read answers false and leaves the record as it was.
TEST_F(JsonFileTest, FailedReadsLeaveTheRecordUntouched) {
  WriteFile(temp.path() / "empty.cfg", "");
  WriteFile(temp.path() / "broken.cfg", "{\"Packages\": {");
  // Valid JSON, but a number stands where a list belongs. For this record one wrong-typed member
  // fails the whole read, unlike SummaryModel, which falls back to the member's default.
  WriteFile(temp.path() / "wrongtype.cfg", R"({"Packages": {"a": {"AssetList": 3}}})");
  WriteFile(temp.path() / "array.cfg", "[1, 2]");
  // The first name is empty and the last one is a folder, so the reader must also cope with paths
  // that are no file.
  const std::string cases[] = {"",
                               (temp.path() / "missing.cfg").string(),
                               (temp.path() / "empty.cfg").string(),
                               (temp.path() / "broken.cfg").string(),
                               (temp.path() / "wrongtype.cfg").string(),
                               (temp.path() / "array.cfg").string(),
                               temp.path().string()};
  for (const std::string& file : cases) {
    ResourcesPackagesData data;
    // The entry put in beforehand shows whether a failed read cleared or mixed up the record.
    data.Packages["keep"].Name = "keep";
    EXPECT_FALSE(JsonFileReader::ReadFromFile(data, file)) << file;
    ASSERT_EQ(data.Packages.size(), 1u) << file;
    EXPECT_EQ(data.Packages.begin()->first, "keep");
  }
  ResourcesPackagesData data;
  EXPECT_FALSE(JsonFileReader::ReadFromString(data, ""));
  // An empty package list is a success, and an unknown member such as "Extra" is skipped.
  EXPECT_TRUE(JsonFileReader::ReadFromString(data, R"({"Packages": {}, "Extra": 1})"));
}

TEST_F(JsonFileTest, WriteCreatesTheFolderAndKeepsTheOrder) {
  ResourcesPackages lists;
  // These names are in neither rising nor falling order, so a container that sorts its keys would
  // fail the comparison below.
  for (const char* name : {"zeta", "alpha", "mid"}) {
    lists.Data.Packages[name] = {name, {std::string("assets/") + name + ".png"}};
  }
  const std::string file = (temp.path() / "new/folder/ResourcesPackage.cfg").string();
  ASSERT_TRUE(lists.Save(file));
  ResourcesPackages back;
  ASSERT_TRUE(back.Load(file));
  std::vector<std::string> names;
  for (const auto& [name, package] : back.Data.Packages) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  // Find returns a pointer that is null for an unknown name, so it is asserted before it is used.
  ASSERT_TRUE(back.Find("alpha"));
  EXPECT_EQ(back.Find("alpha")->AssetList, std::vector<std::string>{"assets/alpha.png"});
  EXPECT_EQ(back.Find("none"), nullptr);
}

TEST_F(JsonFileTest, WriteFailsWithoutAName) {
  ResourcesPackagesData data;
  EXPECT_FALSE(JsonFileWriter::WriteToFile(data, ""));
  std::string text = "unchanged";
  ResourcesPackagesData bad;
  // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the writer must refuse the record and leave
  // `text` as it was.
  bad.Packages["x"].Name = "\xff\xfe";  // not UTF-8
  EXPECT_FALSE(JsonFileWriter::WriteToString(bad, text));
  EXPECT_EQ(text, "unchanged");
}

TEST_F(JsonFileTest, DownloadCacheRoundTrip) {
  DownloadCache cache;
  EXPECT_FALSE(cache.HasData());
  // The package name is both the key and the first member of the entry; the lookups below go by
  // the key.
  cache.Data.AssetBundles["game001/ui"] = {"game001/ui", std::string(32, 'a')};
  const std::string file = (temp.path() / "Cache/game001/DownloadCache.cfg").string();
  ASSERT_TRUE(cache.Save(file));
  DownloadCache back;
  ASSERT_TRUE(back.Load(file));
  EXPECT_TRUE(back.HasData());
  EXPECT_TRUE(back.IsExist("game001/ui"));
  EXPECT_FALSE(back.IsExist("game001/other"));
  EXPECT_EQ(back.GetHash("game001/ui"), std::string(32, 'a'));
  // An unknown package gives no value, so it cannot be mistaken for a package with an empty hash.
  EXPECT_EQ(back.GetHash("game001/other"), std::nullopt);
}

}  // namespace
}  // namespace mossbay
