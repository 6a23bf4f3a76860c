#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_types.h"
#include "src/content/textures/dynamic_asset.h"
#include "tests/src/content/textures/texture_cache_fixture.h"

namespace texturestest {
namespace {

using mossbay::DynamicAsset;
using mossbay::DynamicAssetData;
using mossbay::DynamicAssetManager;

class DynamicAssetTest : public TextureCacheTest {
 public:
  void SetUp() override {
    TextureCacheTest::SetUp();
    engine::RegisterUiTypes();
    small = AddImage("pics/small.png.bytes", PngBytes(4, 3));
    big = AddImage("pics/big.png.bytes", PngBytes(40, 40));
    cache = DynamicAssetManager::Instance();
    ASSERT_NE(cache, nullptr);
  }
  int Count(const std::string& path) const {
    const auto* e = cache->FindEntry(DynamicAssetManager::KeyOf(path, false));
    return e ? e->count() : 0;
  }
  static std::shared_ptr<DynamicAssetData> Data(const std::string& path, const char* sprite) {
    auto d = std::make_shared<DynamicAssetData>();
    d->path = path;
    auto info = std::make_shared<mossbay::SpriteInfo>();
    info->name = sprite;
    info->rect = {0, 0, 4, 3};
    d->sprites.push_back(info);
    return d;
  }
  // An inactive object set up as a template would be, then activated.
  template <class Target>
  DynamicAsset* Make(const std::function<void(DynamicAsset*)>& setup, Target** target) {
    auto* o = engine::SceneObject::CreateUi("Pic");
    o->SetActive(false);
    *target = o->AddComponent<Target>();
    auto* d = o->AddComponent<DynamicAsset>();
    setup(d);
    o->SetActive(true);
    return d;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.f / 60);
  }

  std::string small, big;
  DynamicAssetManager* cache = nullptr;
};

// A narrow placeholder is taken again every frame; each time the old reference goes back, so
// the cache count stays at one, and destruction gives the last one back.
TEST_F(DynamicAssetTest, RetakingATextureKeepsOneReference) {
  engine::RawImage* raw = nullptr;
  auto* d = Make<engine::RawImage>([&](DynamicAsset* a) { a->targetPath = small; }, &raw);
  Frames(5);
  EXPECT_EQ(Count(small), 1);
  EXPECT_EQ(raw->texture(), d->mainTexture());
  ASSERT_NE(raw->texture(), nullptr);
  d->LoadTexture(true);
  EXPECT_EQ(Count(small), 1);
  d->targetPath = big;
  Frames(2);
  EXPECT_EQ(Count(small), 0);
  EXPECT_EQ(Count(big), 1);
  engine::Destroy(d);
  Frames(1);
  EXPECT_EQ(Count(big), 0);
}

TEST_F(DynamicAssetTest, ImagesShowTheNamedSpriteAndSwitchingDataMovesTheReference) {
  engine::Image* img = nullptr;
  auto* d = Make<engine::Image>(
      [&](DynamicAsset* a) {
        a->assetData = Data(big, "hat");
        a->SetSpriteName("hat");
      },
      &img);
  Frames(1);
  ASSERT_NE(img->sprite(), nullptr);
  EXPECT_EQ(img->sprite()->texture, d->mainTexture());
  EXPECT_EQ(d->rect().width, 4);
  EXPECT_EQ(Count(big), 1);
  // A different data asset clears the sprite name and moves the reference.
  d->SetDynamicAssetData(Data(small, "cap"));
  EXPECT_EQ(d->spriteName(), "");
  EXPECT_EQ(Count(big), 0);
  EXPECT_EQ(Count(small), 1);
  // A name without a record: no rectangle, and a log line instead of a sprite.
  d->SetSpriteName("nothing");
  EXPECT_EQ(d->rect().width, 0);
  EXPECT_TRUE(log.Contains("Not sprite info set for this with name:nothing"));
}

TEST_F(DynamicAssetTest, ForceNoUpdateKeepsWhatTheTargetShows) {
  engine::SpriteRenderer* sr = nullptr;
  auto kept = std::make_shared<engine::Sprite>();
  Make<engine::SpriteRenderer>(
      [&](DynamicAsset* a) {
        a->assetData = Data(big, "hat");
        a->isForceNoUpdate = true;
        sr = a->sceneObject()->GetComponent<engine::SpriteRenderer>();
        sr->SetSprite(kept);
      },
      &sr);
  Frames(2);
  EXPECT_EQ(sr->sprite(), kept);
  EXPECT_EQ(Count(big), 1);
}

TEST_F(DynamicAssetTest, AssetWithoutPathIsLoggedAndLeavesTheTarget) {
  engine::RawImage* raw = nullptr;
  auto data = std::make_shared<DynamicAssetData>();
  data->SetName("empty");
  Make<engine::RawImage>([&](DynamicAsset* a) { a->assetData = data; }, &raw);
  Frames(1);
  EXPECT_TRUE(log.Contains("Missing Path: empty"));
  EXPECT_EQ(raw->texture(), nullptr);
}

// A texture hook that answers one material for index 0.
class OneMaterialHook : public mossbay::SetTextureScript {
 public:
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
  std::shared_ptr<engine::Material> GetMaterial(int index) override {
    return index == 0 ? material : nullptr;
  }
};

// A mesh renderer gets the texture in the material at materialIndex, under nameId; an index
// outside its materials changes none. A texture hook's material gets it the same way.
TEST_F(DynamicAssetTest, MeshRenderersAndTextureHooksGetTheTextureInAMaterial) {
  struct Case {
    const char* name;
    int index;
    const char* property;
    int changed;  // which material shows the texture, -1 none
  } cases[] = {{"second material", 1, "_MainTex", 1},
               {"another property", 0, "_Detail", 0},
               {"no index", -1, "_MainTex", -1},
               {"index past the end", 2, "_MainTex", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MeshRenderer* mr = nullptr;
    auto* d = Make<engine::MeshRenderer>(
        [&](DynamicAsset* a) {
          a->targetPath = big;
          a->materialIndex = c.index;
          a->nameId = c.property;
          a->sceneObject()->GetComponent<engine::MeshRenderer>()->SetMaterials(
              {std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});
        },
        &mr);
    Frames(2);
    ASSERT_NE(d->mainTexture(), nullptr);
    EXPECT_EQ(d->target.get(), mr);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(mr->materials()[i]->GetTexture(c.property) == d->mainTexture(), i == c.changed)
          << i;
    EXPECT_EQ(Count(big), 1);
    engine::DestroyNow(d->sceneObject());
    EXPECT_EQ(Count(big), 0);
  }

  auto* o = engine::SceneObject::Create("Hooked");
  o->SetActive(false);
  auto* hook = o->AddComponent<OneMaterialHook>();
  auto* d = o->AddComponent<DynamicAsset>();
  d->targetPath = big;
  d->materialIndex = 0;
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(hook->material->mainTexture(), d->mainTexture());
  ASSERT_NE(d->mainTexture(), nullptr);
}

}  // namespace
}  // namespace texturestest
