#include <gtest/gtest.h>

#include <plist/plist.h>

#include <string>

#include "src/bridge/platform/qz_utils_files.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace mossbay {
namespace {

using nlohmann::json;
using QZUtils::PlistRootError;

constexpr const char* kDictXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Zoo</string>
  <key>level</key><dict><key>count</key><integer>5</integer><key>speed</key><real>1.5</real></dict>
  <key>offset</key><integer>-3</integer>
  <key>big</key><integer>5000000000</integer>
  <key>on</key><true/>
  <key>tags</key><array><string>a</string><integer>2</integer></array>
  <key>blob</key><data>AAEC</data>
  <key>when</key><date>2020-01-02T03:04:05Z</date>
</dict>
</plist>
)";

constexpr const char* kArrayXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><string>one</string><dict><key>k</key><string>v</string></dict></array></plist>
)";

const json& ExpectedDict() {
  static const json expected = {
      {"name", "Zoo"},
      {"level", {{"count", 5}, {"speed", 1.5}}},
      {"offset", -3},
      {"big", 5000000000},
      {"on", true},
      {"tags", {"a", 2}},
      {"blob", json::binary({0, 1, 2})},
      {"when", "2020-01-02T03:04:05Z"},
  };
  return expected;
}

// The binary form of an XML list, written by the same library.
std::string ToBinary(const char* xml) {
  plist_t root = nullptr;
  plist_from_xml(xml, static_cast<std::uint32_t>(std::string(xml).size()), &root);
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string out(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(root);
  return out;
}

class PlistTest : public testing_platform::AppFoldersTest {};

TEST_F(PlistTest, XmlAndBinaryListsReadToTheSameValues) {
  Write(shipped / "cfg" / "game.plist", kDictXml);
  Write(shipped / "cfg" / "game.bplist", ToBinary(kDictXml));
  Write(shipped / "cfg" / "bom.plist", std::string("\xEF\xBB\xBF") + kDictXml);
  for (const char* name : {"cfg/game.plist", "cfg/game.bplist", "cfg/bom.plist"}) {
    const QZUtils::PlistReadResult read = QZUtils::ReadStreamingAssetsPlist(name);
    ASSERT_EQ(read.error, PlistRootError::Ok) << name;
    EXPECT_EQ(*read.value, ExpectedDict()) << name;
  }
}

TEST_F(PlistTest, RootKindMustMatchTheReader) {
  Write(shipped / "dict.plist", kDictXml);
  Write(shipped / "list.plist", ToBinary(kArrayXml));
  const QZUtils::PlistReadResult list = QZUtils::ReadStreamingAssetsPlistArray("list.plist");
  ASSERT_EQ(list.error, PlistRootError::Ok);
  EXPECT_EQ(*list.value, json::parse(R"(["one", {"k": "v"}])"));

  const QZUtils::PlistReadResult wrongDict = QZUtils::ReadStreamingAssetsPlist("list.plist");
  const QZUtils::PlistReadResult wrongList = QZUtils::ReadStreamingAssetsPlistArray("dict.plist");
  EXPECT_EQ(wrongDict.error, PlistRootError::WrongType);
  EXPECT_EQ(wrongList.error, PlistRootError::WrongType);
  EXPECT_FALSE(wrongDict.value || wrongList.value);
}

TEST_F(PlistTest, MissingEmptyAndMalformedListsGiveNoValue) {
  Write(shipped / "empty.plist", "");
  Write(shipped / "bad.plist", "<plist><dict><key>a</key>");
  for (const char* name : {"none.plist", "empty.plist", "bad.plist", "../outside.plist"}) {
    const QZUtils::PlistReadResult read = QZUtils::ReadStreamingAssetsPlist(name);
    EXPECT_EQ(read.error, PlistRootError::NoValue) << name;
    EXPECT_FALSE(read.value) << name;
  }
  EXPECT_TRUE(Logged("File not exist at: " + (shipped / "none.plist").string()));
  EXPECT_TRUE(Logged("refused path \"../outside.plist\""));
}

TEST(PlistKeys, LookupFollowsNestedDictionaries) {
  const json root = json::parse(R"({"a": {"b": 5, "s": "text", "f": 2.5, "huge": 9000000000},
                                    "n": 5, "list": [1]})");
  using Keys = std::vector<std::string>;
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"a", "b"}), json(5));
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"n", "b"}), std::nullopt);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"list", "0"}), std::nullopt);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"a", "missing"}), std::nullopt);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, Keys{}), root);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(json(5), Keys{}), json(5));

  EXPECT_EQ(QZUtils::ReadDictStringByKeys(root, {"a", "s"}), "text");
  EXPECT_EQ(QZUtils::ReadDictStringByKeys(root, {"a", "b"}), std::nullopt);
  EXPECT_FLOAT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "f"}), 2.5f);
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "b"}), 5);
  // Another kind, a missing path or an integer past 32 bits all give a neutral 0.
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "b"}), 0.0f);
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "x"}), 0.0f);
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "f"}), 0);
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "huge"}), 0);
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(json::parse(R"({"r": 1e300})"), {"r"}), 0.0f);
}

}  // namespace
}  // namespace mossbay
