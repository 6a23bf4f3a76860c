#include "engine/assets/asset_kinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "tests/engine/assets/resource_fixture.h"

namespace {

using engine::AssetKinds;
using engine::AssetLoadInput;
using engine::Resources;

// A kind a higher area might add: files that start with "beep:".
struct Beep : engine::Asset {
  std::string sound;
};

std::shared_ptr<engine::Asset> LoadBeep(const AssetLoadInput& in, std::string* error) {
  if (in.bytes.substr(0, 5) == "throw") throw std::runtime_error("loader gave up");
  if (in.bytes.substr(0, 5) != "beep:") {
    *error = "no beep header";
    return nullptr;
  }
  auto beep = std::make_shared<Beep>();
  beep->sound = std::string(in.bytes.substr(5));
  return beep;
}

class AssetKindsTest : public assetstest::ResourcesTest {
 public:
  void SetUp() override {
    ResourcesTest::SetUp();
    ASSERT_TRUE(AssetKinds::Register<Beep>(".beep", LoadBeep));
  }
};

// A registered ending loads by path without ending, named and pathed like the built-in kinds,
// cached, and only for requests its type fits.
TEST_F(AssetKindsTest, RegisteredKindLoadsByPathWithoutEnding) {
  Write("Sound/click.beep", "beep:click");
  auto beep = Resources::Load<Beep>("Sound/click");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->sound, "click");
  EXPECT_EQ(beep->name(), "click");
  EXPECT_EQ(beep->path(), "Sound/click");
  EXPECT_EQ(Resources::Load<Beep>("Sound/click"), beep);
  EXPECT_EQ(Resources::Load<engine::Object>("Sound/click"), beep);
  EXPECT_EQ(Resources::Load("Sound/click", typeid(Beep)), beep);
  EXPECT_EQ(Resources::Resolver()("Sound/click.beep", typeid(Beep)), beep);
  EXPECT_EQ(Resources::Load<engine::TextAsset>("Sound/click"), nullptr);
  EXPECT_EQ(Resources::Load<Beep>("Sound/missing"), nullptr);

  beep.reset();
  EXPECT_EQ(Resources::UnloadUnused(), 1);
}

// The resources' own endings answer first; a request for the registered type still finds its file.
TEST_F(AssetKindsTest, BuiltinEndingsComeFirst) {
  Write("ui/tap.txt", "words");
  Write("ui/tap.beep", "beep:tap");
  EXPECT_TRUE(
      std::dynamic_pointer_cast<engine::TextAsset>(Resources::Load<engine::Object>("ui/tap")));
  auto beep = Resources::Load<Beep>("ui/tap");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->sound, "tap");
}

// A file the loader refuses, or that throws in it, is null with the file named in the log; the
// next load reads it again rather than calling it a cycle.
TEST_F(AssetKindsTest, BadFilesAreNullAndLogged) {
  Write("Sound/bad.beep", "boop");
  EXPECT_EQ(Resources::Load<Beep>("Sound/bad"), nullptr);
  EXPECT_TRUE(Logged("\"Sound/bad.beep\" is not a valid beep file: no beep header"));

  Write("Sound/odd.beep", "throw");
  EXPECT_EQ(Resources::Load<Beep>("Sound/odd"), nullptr);
  EXPECT_EQ(Resources::Load<Beep>("Sound/odd"), nullptr);
  EXPECT_EQ(CountLogged("\"Sound/odd.beep\" is not a valid beep file: loader gave up"), 2);
  EXPECT_FALSE(Logged("refers back"));
}

// Files past the size bound are not read, whatever their kind.
TEST_F(AssetKindsTest, SizeBoundHolds) {
  Write("Sound/huge.beep", "beep:");
  std::filesystem::resize_file(root / "Sound/huge.beep", Resources::kMaxFileBytes + 1);
  EXPECT_EQ(Resources::Load<Beep>("Sound/huge"), nullptr);
  EXPECT_TRUE(Logged("\"Sound/huge.beep\" is larger than 64 MiB"));
}

// Endings must be a dot and lower-case letters or digits, not one the resources read
// themselves; registering again replaces the loader.
TEST_F(AssetKindsTest, RegistrationChecksEndings) {
  for (const char* bad :
       {"wav", ".", ".WAV", ".a/b", ".a.b", ".sixteenletters01", ".txt", ".asset"}) {
    EXPECT_FALSE(AssetKinds::Register<Beep>(bad, LoadBeep)) << bad;
  }
  EXPECT_FALSE(AssetKinds::Register<Beep>(".boop", nullptr));
  EXPECT_EQ(AssetKinds::Find(".boop"), nullptr);
  EXPECT_TRUE(Logged("\".txt\" is read by the resources themselves"));

  Write("Sound/x.beep", "anything");
  ASSERT_TRUE(AssetKinds::Register<Beep>(
      ".beep", [](const AssetLoadInput&, std::string*) { return std::make_shared<Beep>(); }));
  EXPECT_TRUE(Resources::Load<Beep>("Sound/x"));
  ASSERT_TRUE(AssetKinds::Find(".beep"));
  EXPECT_EQ(AssetKinds::Find(".beep")->type, std::type_index(typeid(Beep)));
}

}  // namespace
