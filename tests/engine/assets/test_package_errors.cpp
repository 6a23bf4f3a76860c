/*
 * Builds package files byte by byte, damages them, and checks that the loader refuses them and
 * logs why. Raw puts a 12-byte header in front of a table and its data, Table wraps asset entries
 * in an otherwise valid table, and the tests load the result from disk through Package. The log is
 * checked beside the null result, which alone would not show what caused the refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/engine/assets/package_fixture.h"

namespace {

using engine::Package;

// The file's bytes: the magic, the table's length as given, the table, then the data.
std::string Raw(const std::string& table, const std::string& data,
                std::uint64_t claimedLength = UINT64_MAX) {
  // The explicit size of 8 keeps the zero bytes; without it the string would end at the first one.
  std::string out("MBPKG\0\0\1", 8);
  const std::uint64_t length = claimedLength == UINT64_MAX ? table.size() : claimedLength;
  // The length goes out as four bytes, lowest first: 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
  return out + table + data;
}

std::string Table(const std::string& assets) {
  return R"({"name": "p", "assets": [)" + assets + R"(], "scenes": []})";
}

class PackageErrors : public assetstest::PackageTest {};

// Every truncated, malformed or out-of-range file is refused, logged with its name and why.
TEST_F(PackageErrors, RefusesBadFilesNamingThem) {
  const std::string good = Table(R"({"path": "a.txt", "offset": 0, "size": 4})");
  std::string real = Raw(good, "abcd");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Bounds are probed against the four bytes of "abcd": 0 + 5 and 1 + 4 both end at 5, one too
  // far. Offset 18446744073709551615 plus 2 wraps to 1 in 64 bits, so a plain sum would look in
  // range. Size 268435457 is 2^28 + 1, and "a" with "A" is a duplicate because case is ignored.
  const Case cases[] = {
      {"empty", "", "truncated header"},
      {"short header", real.substr(0, 10), "truncated header"},
      {"bad magic", "MBPKG\0\0\2" + real.substr(8), "bad magic"},
      {"table over the bound", Raw(good, "abcd", Package::kMaxTableBytes + 1ull), "over the bound"},
      {"table past the end", Raw(good, "abcd", good.size() + 10), "truncated table"},
      {"truncated table", real.substr(0, 12 + good.size() / 2), "truncated table"},
      {"table not JSON", Raw("{nope", ""), "malformed table"},
      {"table not an object", Raw("[1]", ""), "malformed table"},
      {"no name", Raw(R"({"assets": []})", ""), "no package name"},
      {"assets not a list", Raw(R"({"name": "p", "assets": {}})", ""), "not a list"},
      {"entry without path", Raw(Table(R"({"offset": 0, "size": 1})"), "a"), "has no path"},
      {"negative offset", Raw(Table(R"({"path": "a", "offset": -1, "size": 1})"), "a"), "whole"},
      {"fractional size", Raw(Table(R"({"path": "a", "offset": 0, "size": 0.5})"), "a"), "whole"},
      {"data truncated", Raw(good, "ab"), "outside the file"},
      {"entry one byte past the data",
       Raw(Table(R"({"path": "a", "offset": 0, "size": 5})"), "abcd"), "outside the file"},
      {"entry shifted one byte past the data",
       Raw(Table(R"({"path": "a", "offset": 1, "size": 4})"), "abcd"), "outside the file"},
      {"offset past the end", Raw(Table(R"({"path": "a", "offset": 9, "size": 0})"), "abcd"),
       "outside the file"},
      {"sum overflows",
       Raw(Table(R"({"path": "a", "offset": 18446744073709551615, "size": 2})"), "abcd"),
       "outside the file"},
      {"asset over the bound", Raw(Table(R"({"path": "a", "offset": 0, "size": 268435457})"), ""),
       "bound of an asset"},
      {"listed twice",
       Raw(Table(R"({"path": "a", "offset": 0, "size": 1}, {"path": "A", "offset": 1, "size": 1})"),
           "ab"),
       "listed twice"},
      {"scene without level name",
       Raw(R"({"name": "p", "scenes": [{"path": "s.scene", "offset": 0, "size": 0}]})", ""),
       "no level name"},
  };
  int i = 0;
  for (const Case& c : cases) {
    auto file = PackagePath("bad" + std::to_string(i++));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.bytes;
    // Cleared per case, so a reason logged for an earlier file cannot satisfy this one.
    log.lines.clear();
    EXPECT_FALSE(Package::LoadFromFile(file)) << c.what;
    EXPECT_TRUE(Logged(file.string()) && Logged(c.reason)) << c.what;
  }
  EXPECT_TRUE(Package::AllLoaded().empty());

  auto file = PackagePath("good");
  // The undamaged bytes must load, which ties the refusals above to the damage.
  std::ofstream(file, std::ios::binary) << real;
  EXPECT_TRUE(Package::LoadFromFile(file));
}

TEST_F(PackageErrors, RefusesMissingFilesAndFolders) {
  EXPECT_FALSE(Package::LoadFromFile(PackagePath("none")));
  EXPECT_TRUE(Logged(PackagePath("none").string()));
  std::filesystem::create_directories(PackagePath("folder"));
  EXPECT_FALSE(Package::LoadFromFile(PackagePath("folder")));
  EXPECT_TRUE(Logged("not a regular file") || Logged("cannot open"));
}

// A file cut short after it was opened fails the read of an asset, logged, without a crash.
TEST_F(PackageErrors, FileTruncatedWhileLoaded) {
  engine::PackageWriter w("cut");
  w.AddAsset("a.txt", std::string(1000, 'x'));
  auto file = WritePackage(w, "cut");
  auto pkg = Package::LoadFromFile(file);
  ASSERT_TRUE(pkg);
  // The table was read at load and still lists a.txt, but 1000 bytes cannot come from the 100
  // left.
  std::filesystem::resize_file(file, 100);
  EXPECT_FALSE(pkg->LoadAsset<engine::TextAsset>("a.txt"));
  EXPECT_TRUE(Logged("truncated"));
}

}  // namespace
