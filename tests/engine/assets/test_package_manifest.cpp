/*
 * Checks the manifest that records a hash and direct dependencies for named packages. The graph
 * tests fill one with Set and compare the order in which dependencies are listed; the others send
 * it through JSON, feed Parse broken text, and compare file hashes with hashes of the same bytes.
 * Parse reports failure by an empty result plus a message in the caller's string.
 */
#include <gtest/gtest.h>

#include "engine/assets/package_manifest.h"
#include "tests/engine/assets/package_fixture.h"

namespace {

using engine::PackageHash;
using engine::PackageManifest;

// The hash is a filler, as the graph tests look only at names.
PackageManifest::Entry Deps(std::vector<std::string> deps) {
  return {PackageHash::OfBytes("x"), std::move(deps)};
}

// Dependencies come before what needs them, each once, through a diamond.
TEST(PackageManifest, AllDependenciesOfADiamond) {
  PackageManifest m;
  m.Set("game", Deps({"left", "right"}));
  m.Set("left", Deps({"base"}));
  m.Set("right", Deps({"base", "extra"}));
  m.Set("base", Deps({}));
  // The walk goes depth first in listed order: left brings base before itself, then right finds
  // base already listed and adds only extra. The package asked about is left out.
  EXPECT_EQ(m.GetAllDependencies("game"),
            (std::vector<std::string>{"base", "left", "extra", "right"}));
  EXPECT_EQ(m.GetDirectDependencies("right"), (std::vector<std::string>{"base", "extra"}));
  EXPECT_TRUE(m.GetAllDependencies("unknown").empty());
  // Names come back sorted, not in the order they were set. A dependency without an entry of its
  // own, like extra, is not among them.
  EXPECT_EQ(m.GetAllAssetBundles(), (std::vector<std::string>{"base", "game", "left", "right"}));
}

// A cycle is cut: each package is listed once and never as its own dependency.
TEST(PackageManifest, CycleIsCut) {
  PackageManifest m;
  m.Set("a", Deps({"b"}));
  m.Set("b", Deps({"c"}));
  m.Set("c", Deps({"a", "c"}));
  // From a the walk reaches b, then c, whose links to a and to itself are dropped; c is therefore
  // listed first.
  EXPECT_EQ(m.GetAllDependencies("a"), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(m.GetAllDependencies("c"), (std::vector<std::string>{"b", "a"}));
}

TEST(PackageManifest, JsonRoundTripAndHashes) {
  PackageManifest m;
  m.Set("abc/ui", {PackageHash::OfBytes("abc"), {"common"}});
  std::string error;
  auto back = PackageManifest::Parse(m.ToJson(), &error);
  ASSERT_TRUE(back) << error;
  // The first 128 bits of SHA-256("abc").
  EXPECT_EQ(back->GetAssetBundleHash("abc/ui").hex, "ba7816bf8f01cfea414140de5dae2223");
  EXPECT_TRUE(back->GetAssetBundleHash("abc/ui").isValid());
  EXPECT_FALSE(back->GetAssetBundleHash("other").isValid());
  EXPECT_EQ(back->GetDirectDependencies("abc/ui"), (std::vector<std::string>{"common"}));
  EXPECT_FALSE(PackageHash{}.isValid());
  EXPECT_FALSE(PackageHash{std::string(32, '0')}.isValid());
}

TEST(PackageManifest, RefusesTextThatIsNoManifest) {
  // A valid hash lets the dependency cases get past the hash check and fail on the list itself.
  const std::string hash = "\"" + std::string(32, 'a') + "\"";
  const std::pair<std::string, const char*> cases[] = {
      {"{", "malformed JSON"},
      {"[]", "must be an object"},
      {R"({"bundles": {}})", "\"packages\""},
      {R"({"packages": {"a": 1}})", "must be an object"},
      {R"({"packages": {"a": {"hash": "ABC"}}})", "32 lower-case hex"},
      {R"({"packages": {"a": {"hash": )" + std::string("\"") + std::string(32, 'A') + "\"}}}",
       "32 lower-case hex"},
      {R"({"packages": {"a": {"hash": )" + hash + R"(, "dependencies": "b"}}})", "must be a list"},
      {R"({"packages": {"a": {"hash": )" + hash + R"(, "dependencies": [1]}}})", "package names"},
  };
  for (const auto& [text, reason] : cases) {
    std::string error;
    EXPECT_FALSE(PackageManifest::Parse(text, &error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
  }
}

using ManifestFiles = assetstest::PackageTest;

// The hash of a file is that of its bytes; unreadable files have none.
TEST_F(ManifestFiles, HashOfFile) {
  Write("blob.bytes", std::string(200000, 'q'));
  EXPECT_EQ(PackageHash::OfFile(root / "blob.bytes"),
            PackageHash::OfBytes(std::string(200000, 'q')));
  EXPECT_FALSE(PackageHash::OfFile(root / "missing").isValid());
}

}  // namespace
