/*
 * Checks how a DynamicAsset shows a cached texture on a skeleton character. The component leaves
 * the atlas material as it is and registers another material for it in the SkeletonAnimation's
 * override map. The tests build a character with Make, then look at that map, the cache's
 * reference counts and the log, both right after activation and after further ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/content/textures/dynamic_asset.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/src/content/textures/texture_cache_fixture.h"

namespace texturestest {
namespace {

using mossbay::DynamicAsset;
using mossbay::DynamicAssetData;
using mossbay::DynamicAssetManager;

class SkeletonDynamicAssetTest : public TextureCacheTest {
 public:
  void SetUp() override {
    TextureCacheTest::SetUp();
    engine::RegisterSkeletonTypes();
    small = AddImage("pics/small.png.bytes", PngBytes(4, 3));
    big = AddImage("pics/big.png.bytes", PngBytes(130, 2));
    cache = DynamicAssetManager::Instance();
    data = skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture()));
  }
  // Looks only at the read-only key. A result of 0 means either that no entry exists or that its
  // references were all given back.
  int Count(const std::string& path) const {
    const auto* e = cache->FindEntry(DynamicAssetManager::KeyOf(path, false));
    return e ? e->count() : 0;
  }
  // A character whose DynamicAsset shows `path` on the atlas material at `index`.
  DynamicAsset* Make(const std::string& path, int index, bool withData = true) {
    // The object stays inactive until data, path and index are set, because activation already
    // takes the texture: the tests read the override straight after Make, without a tick.
    auto* o = engine::SceneObject::Create("Hero");
    o->SetActive(false);
    skeleton = o->AddComponent<engine::SkeletonAnimation>();
    if (withData) {
      skeleton->SetSkeletonData(data);
      skeleton->Initialize(false);
    }
    auto* d = o->AddComponent<DynamicAsset>();
    auto asset = std::make_shared<DynamicAssetData>();
    asset->path = path;
    d->assetData = asset;
    d->materialIndex = index;
    o->SetActive(true);
    return d;
  }
  // Looks up the first atlas material of the fixture's `data`, so after a skeleton change it still
  // asks about the old atlas. Null means no override.
  std::shared_ptr<engine::Material> Override() {
    const auto page = data->atlas()->materials()[0];
    const auto& map = skeleton->customMaterialOverride();
    auto it = map.find(page.get());
    return it == map.end() ? nullptr : it->second;
  }
  static void Tick() { engine::Engine::Tick(1.f / 60); }

  std::string small, big;
  DynamicAssetManager* cache = nullptr;
  std::shared_ptr<engine::SkeletonData> data;
  engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SkeletonDynamicAssetTest, ShowsTheTextureThroughACopyOfTheAtlasMaterial) {
  DynamicAsset* d = Make(big, 0);
  EXPECT_TRUE(d->IsRig());
  EXPECT_EQ(d->target.get(), skeleton);
  auto shown = Override();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->mainTexture(), d->mainTexture());
  EXPECT_EQ(d->originalMaterial(), data->atlas()->materials()[0]);
  EXPECT_NE(data->atlas()->materials()[0]->mainTexture(), d->mainTexture());
  // A wide texture already shown is left alone every frame.
  Tick();
  Tick();
  EXPECT_EQ(Override(), shown);
  EXPECT_EQ(Count(big), 1);

  // The destruction takes effect during the following tick, which must come before the checks.
  engine::Destroy(d);
  Tick();
  EXPECT_EQ(Count(big), 0);
  EXPECT_FALSE(Override());
}

TEST_F(SkeletonDynamicAssetTest, SkeletonMaterialErrorsAreLoggedAndChangeNothing) {
  struct Case {
    int index;
    bool withData;
    std::vector<const char*> logged;
  };
  const Case cases[] = {
      {-1, true, {"Please set the right material index."}},
      {3,
       true,
       {"Please fixed atlas file config, using materials larger than atlas have",
        "material with index 3 could not be found."}},
      {0, false, {"No skeleton data is set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Without this, a line logged by an earlier case could satisfy a later one.
    log.lines.clear();
    DynamicAsset* d = Make(small, c.index, c.withData);
    for (const char* line : c.logged) EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(skeleton->customMaterialOverride().empty());
    engine::DestroyNow(d->sceneObject());
  }
}

TEST_F(SkeletonDynamicAssetTest, ChangingTheSkeletonDropsTheOldOverride) {
  DynamicAsset* d = Make(small, 0);
  ASSERT_TRUE(Override());
  // Parsing again yields separate material objects, so an override for the old atlas cannot pass
  // for one of the new.
  auto other = skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture()));
  auto asset = std::make_shared<DynamicAssetData>();
  asset->path = big;
  d->ChangeRigSkeleton(other, asset);
  EXPECT_EQ(skeleton->skeletonData(), other);
  EXPECT_EQ(d->assetData, asset);
  // The old override goes at once; the new one appears with the next tick, and a map size of 1
  // then shows that nothing stale remains.
  EXPECT_FALSE(Override());
  Tick();
  EXPECT_EQ(d->originalMaterial(), other->atlas()->materials()[0]);
  EXPECT_EQ(skeleton->customMaterialOverride().size(), 1u);
  EXPECT_EQ(Count(small), 0);
  EXPECT_EQ(Count(big), 1);
}

}  // namespace
}  // namespace texturestest
