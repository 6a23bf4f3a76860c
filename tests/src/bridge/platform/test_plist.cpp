/*
 * Checks that XML and binary property lists from the shipped assets become the same JSON values,
 * and that unusable ones give an error and no value. Helpers build the input: one converts XML
 * with the plist library, others write binary lists byte by byte to get shapes and sizes that a
 * normal writer would not give. The last test covers the lookups by key path, which work on JSON
 * already in memory.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <string>
#include <vector>

#include "src/bridge/platform/qz_utils_files.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace mossbay {
namespace {

using nlohmann::json;
using QZUtils::PlistRootError;

// Holds one value of each kind the reader converts, among them an integer past 32 bits and a
// nested dictionary. The data text AAEC is base64 for the bytes 0, 1, 2. The XML declaration has
// to be the very first text, so it follows the opening bracket directly.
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

// Data becomes a JSON binary value and a date stays text in its XML form, so both are told apart
// from ordinary strings and arrays only where JSON allows it.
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
  // Binary output contains zero bytes, so the length is passed along. The copy is made before the
  // library's buffer is released.
  std::string out(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(root);
  return out;
}

// A binary list from its encoded objects, with references of `refSize` bytes.
std::string BinaryList(const std::vector<std::string>& objects, int refSize, std::uint64_t top) {
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (const std::string& o : objects) {
    // Offsets count from the start of the file, so the first object, right after the eight-byte
    // header, is at 8.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out += o;
  }
  const std::uint64_t table = out.size();
  for (std::uint32_t o : offsets) {
    // Each table entry is four bytes with the highest first.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(o >> shift);
  }
  std::string trailer(32, '\0');
  trailer[6] = 4;  // offset size
  trailer[7] = static_cast<char>(refSize);
  // Three 64-bit numbers, highest byte first, fill bytes 8 to 31 of the trailer: the object count,
  // the index of the root object and the position of the offset table.
  const std::uint64_t fields[3] = {offsets.size(), top, table};
  for (int f = 0; f < 3; ++f) {
    for (int b = 0; b < 8; ++b)
      trailer[8 + 8 * f + b] = static_cast<char>(fields[f] >> (56 - 8 * b));
  }
  return out + trailer;
}

// A zero, then `levels` arrays each holding `width` references to the object before: a small
// list that expands to width^levels values.
std::string SharedBinary(int levels, int width) {
  // 0x10 marks a one-byte integer and the next byte is its value, 0; the length 2 keeps that zero
  // in the string.
  std::vector<std::string> objects = {std::string("\x10\0", 2)};
  for (int k = 1; k <= levels; ++k) {
    // The low four bits hold the element count, and 15 there would announce a separate length, so
    // width must stay below 15.
    std::string array(1, static_cast<char>(0xA0 | width));
    for (int i = 0; i < width; ++i) {
      // References take two bytes, highest first. With two levels of width 2, object 2 names
      // object 1 twice and object 1 names object 0 twice, which expands to four zeros.
      array += static_cast<char>((k - 1) >> 8);
      array += static_cast<char>((k - 1) & 0xFF);
    }
    objects.push_back(array);
  }
  return BinaryList(objects, 2, static_cast<std::uint64_t>(levels));
}

// The value inside adds a level of its own: depth arrays make depth + 1 levels.
std::string NestedXml(int depth) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
  for (int i = 0; i < depth; ++i) xml += "<array>";
  xml += "<true/>";
  for (int i = 0; i < depth; ++i) xml += "</array>";
  return xml + "</plist>";
}

class PlistTest : public testing_platform::AppFoldersTest {};

TEST_F(PlistTest, XmlAndBinaryListsReadToTheSameValues) {
  Write(shipped / "cfg" / "game.plist", kDictXml);
  Write(shipped / "cfg" / "game.bplist", ToBinary(kDictXml));
  Write(shipped / "cfg" / "bom.plist", std::string("\xEF\xBB\xBF") + kDictXml);
  for (const char* name : {"cfg/game.plist", "cfg/game.bplist", "cfg/bom.plist"}) {
    const QZUtils::PlistReadResult read = QZUtils::ReadStreamingAssetsPlist(name);
    // Stops the test on an error, because the next line dereferences the optional value.
    ASSERT_EQ(read.error, PlistRootError::Ok) << name;
    EXPECT_EQ(*read.value, ExpectedDict()) << name;
  }
}

TEST_F(PlistTest, RootKindMustMatchTheReader) {
  Write(shipped / "dict.plist", kDictXml);
  // The array is stored as binary and the dictionary as XML, so the kind of root is checked for
  // both formats.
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
  // A missing, an empty, a cut-off and a refused file all give the same error; the log tells the
  // missing one from the refused one.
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

// Nesting and the expanded size are bounded so that a small hostile list can neither overflow
// the stack nor fill memory; lists at the bounds still read.
TEST_F(PlistTest, ListsPastTheBoundsAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    std::string bytes;
    bool reads;
  };
  // The closing tags inside the comment must not lower the depth that is counted. With the
  // innermost value taking a level, kPlistMaxDepth arrays are one too many and one fewer still
  // reads. In wide.bplist, 22 doublings give 2^23 - 1 values in all.
  const Case cases[] = {
      {"deep.plist", NestedXml(200000), false},
      {"deep_commented.plist", "<!-- </array></array> -->" + NestedXml(200000), false},
      {"deeper.plist", NestedXml(QZUtils::kPlistMaxDepth), false},
      {"deeper.bplist", SharedBinary(QZUtils::kPlistMaxDepth, 1), false},
      {"deep.bplist", SharedBinary(5000, 1), false},
      {"wide.bplist", SharedBinary(22, 2), false},  // a few hundred bytes, 8 million values
      {"at_depth.plist", NestedXml(QZUtils::kPlistMaxDepth - 1), true},
      {"at_depth.bplist", SharedBinary(QZUtils::kPlistMaxDepth - 1, 1), true},
      {"shared.bplist", SharedBinary(15, 2), true},  // 65535 values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(shipped / c.name, c.bytes);
    // Drops the lines of earlier cases, so the log check below sees this case alone.
    log.lines.clear();
    const QZUtils::PlistReadResult read = QZUtils::ReadStreamingAssetsPlistArray(c.name);
    EXPECT_EQ(read.error, c.reads ? PlistRootError::Ok : PlistRootError::NoValue);
    EXPECT_EQ(read.value.has_value(), c.reads);
    EXPECT_EQ(Logged("Property list refused"), !c.reads);
  }
  const QZUtils::PlistReadResult shared = QZUtils::ReadStreamingAssetsPlistArray("shared.bplist");
  ASSERT_TRUE(shared.value);
  // Flattening leaves one entry for each innermost zero, and 15 doublings make 32768 of them.
  EXPECT_EQ(shared.value->flatten().size(), 1u << 15) << "every shared reference is expanded";
}

// A zero character of a UTF-16 string stays inside the text, where the plain text getter of the
// reader would abort the program.
TEST_F(PlistTest, AZeroCharacterInAStringIsKept) {
  // 0x63 marks a UTF-16 string of three characters, each two bytes with the higher first, which
  // makes seven bytes with the marker.
  const std::string utf16("\x63\0x\0\0\0y", 7);  // "x", U+0000, "y"
  // The root, object 0, is an array whose single one-byte reference names object 1, the string.
  Write(shipped / "zero.bplist", BinaryList({"\xA1\x01", utf16}, 1, 0));
  const QZUtils::PlistReadResult read = QZUtils::ReadStreamingAssetsPlistArray("zero.bplist");
  ASSERT_EQ(read.error, PlistRootError::Ok);
  EXPECT_EQ(*read.value, json::array({std::string("x\0y", 3)}));

  // As a dictionary key the reader cannot take it at all: the list is refused.
  Write(shipped / "zero_key.bplist", BinaryList({"\xD1\x01\x02", utf16, "\x51v"}, 1, 0));
  // This root is a dictionary of one pair: its key is object 1, the string with the zero, and its
  // value is object 2, the text "v".
  EXPECT_EQ(QZUtils::ReadStreamingAssetsPlist("zero_key.bplist").error, PlistRootError::NoValue);
  EXPECT_TRUE(Logged("Property list refused"));
}

TEST(PlistKeys, LookupFollowsNestedDictionaries) {
  const json root = json::parse(R"({"a": {"b": 5, "s": "text", "f": 2.5, "huge": 9000000000},
                                    "n": 5, "list": [1]})");
  using Keys = std::vector<std::string>;
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"a", "b"}), json(5));
  // A path cannot go on through a number, and a list is not indexed by its position either, so
  // both give no value.
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"n", "b"}), std::nullopt);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"list", "0"}), std::nullopt);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, {"a", "missing"}), std::nullopt);
  // An empty path gives back the root itself, whatever its kind.
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(root, Keys{}), root);
  EXPECT_EQ(QZUtils::ReadDictObjectByKeys(json(5), Keys{}), json(5));

  EXPECT_EQ(QZUtils::ReadDictStringByKeys(root, {"a", "s"}), "text");
  EXPECT_EQ(QZUtils::ReadDictStringByKeys(root, {"a", "b"}), std::nullopt);
  EXPECT_FLOAT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "f"}), 2.5f);
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "b"}), 5);
  // Another kind, a missing path or an integer past 32 bits all give a neutral 0.
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "b"}), 0.0f);
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(root, {"a", "x"}), 0.0f);
  // Kinds are not converted: 2.5 is not cut to 2, just as the integer 5 above is not read as a
  // float.
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "f"}), 0);
  EXPECT_EQ(QZUtils::ReadDictIntByKeys(root, {"a", "huge"}), 0);
  // 1e300 is beyond the range of a float and gives 0 instead of infinity.
  EXPECT_EQ(QZUtils::ReadDictFloatByKeys(json::parse(R"({"r": 1e300})"), {"r"}), 0.0f);
}

}  // namespace
}  // namespace mossbay
