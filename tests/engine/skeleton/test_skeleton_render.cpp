#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/document.h"
#include "engine/render/render_texture.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace {

using engine::Color32;
using engine::SceneObject;
using engine::SkeletonAnimation;
using render_test::Near;
using namespace skeleton_test;

constexpr Color32 kBlack{0, 0, 0, 255};

// The left half of the view is the mask; the body is clipped to it.
const char* kClipRig = R"({
  "atlas": "hero.atlas",
  "bones": [{"name": "root"}],
  "slots": [{"name": "mask", "bone": 0, "attachment": "mask"},
            {"name": "body", "bone": 0, "attachment": "body", "color": [1, 1, 1, 0.5]},
            {"name": "head", "bone": 0, "attachment": "head"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": 0, "name": "mask", "type": "clipping", "end": 1,
       "vertices": [-1, -1, 0, -1, 0, 1, -1, 1]},
      {"slot": 1, "name": "body", "region": "red", "width": 1, "height": 1},
      {"slot": 2, "name": "head", "region": "green", "y": 0.5, "width": 0.5, "height": 0.5}]}]})";

class SkeletonRender : public render_test::RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    engine::RegisterSkeletonTypes();
  }
  SkeletonAnimation* Character(std::shared_ptr<engine::SkeletonData> data,
                               const char* animation = "") {
    auto* o = SceneObject::Create("Hero");
    auto* sa = o->AddComponent<SkeletonAnimation>();
    sa->SetSkeletonData(std::move(data));
    sa->animationName = animation;
    sa->loop = false;
    EXPECT_TRUE(sa->Initialize(true));
    return sa;
  }
  std::shared_ptr<engine::Texture> page = PageTexture();
  std::shared_ptr<engine::Atlas> atlas = ParseAtlas(page);
};

// The body (1 x 1, red) covers pixels 8..23; the head (green, half size, 0.5 up) is drawn over
// it from pixel row 20 and above it up to row 27.
TEST_F(SkeletonRender, CharacterDrawsItsSlotsInOrder) {
  OrthoCamera();
  Character(ParseRig(atlas));
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 12), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(8, 8), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(7, 8), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(16, 22), kGreen));
  EXPECT_TRUE(Near(shot->GetPixel(16, 26), kGreen));
  EXPECT_TRUE(Near(shot->GetPixel(16, 28), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(10, 26), kBlack));
}

// The frame's animation step advances the state: half a second of "lift" moves the root up 1
// and darkens the body to half.
TEST_F(SkeletonRender, FramesAdvanceTheAnimation) {
  OrthoCamera();
  auto* sa = Character(ParseRig(atlas), "lift");
  Frames(29);
  auto shot = Frame();
  EXPECT_NEAR(sa->skeleton()->FindBone("root")->y, 1.0f, 1e-3);
  EXPECT_TRUE(Near(shot->GetPixel(16, 12), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(16, 28), {128, 0, 0, 255}));
}

// The clipping polygon keeps the body to the left half; the head after the clip's end is whole.
TEST_F(SkeletonRender, ClippingMasksThroughTheStencil) {
  OrthoCamera();
  auto* sa = Character(ParseRig(atlas, kClipRig));
  sa->skeleton()->FindSlot("body")->SetColor({1, 1, 1, 1});
  sa->Refresh();
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(10, 12), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(20, 12), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(14, 24), kGreen));
  EXPECT_TRUE(Near(shot->GetPixel(18, 24), kGreen));
}

// Premultiplied pages blend with premultiplied vertex colours: half alpha over black is half
// red, not full red. A material override replaces the page material for this renderer only.
TEST_F(SkeletonRender, PremultipliedAlphaAndMaterialOverrides) {
  OrthoCamera();
  auto json = nlohmann::json::parse(kAtlas);
  json["pages"][0]["premultiplied"] = true;
  auto pmaAtlas = ParseAtlas(page, json.dump());
  auto* sa = Character(ParseRig(pmaAtlas, kClipRig));
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(10, 12), {128, 0, 0, 255}));

  auto blue = render_test::SolidTexture(8, 8, {0, 0, 255, 255});
  auto replacement = engine::Material::CopyOf(*pmaAtlas->pages()[0]->material);
  replacement->SetMainTexture(blue);
  sa->SetMaterialOverride(pmaAtlas->pages()[0]->material.get(), replacement);
  sa->Refresh();
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(10, 12), {0, 0, 128, 255}));
  EXPECT_TRUE(Near(shot->GetPixel(16, 24), {0, 0, 255, 255}));
  EXPECT_EQ(pmaAtlas->pages()[0]->material->mainTexture(), page);  // shared one untouched
}

// Drawn alone into a render texture over a chosen world rectangle.
TEST_F(SkeletonRender, RendersIntoARenderTexture) {
  auto* sa = Character(ParseRig(atlas));
  auto rt = engine::RenderTexture::Create(16, 16);
  ASSERT_TRUE(rt);
  ASSERT_TRUE(sa->RenderInto(*rt, {-0.5f, -0.5f, 1, 1}));
  auto pixels = rt->ToTexture();
  ASSERT_TRUE(pixels);
  EXPECT_TRUE(Near(pixels->GetPixel(8, 4), kRed));
  EXPECT_TRUE(Near(pixels->GetPixel(1, 14), kRed));
  EXPECT_TRUE(Near(pixels->GetPixel(8, 14), kGreen));
}

// Scene documents carry the component with its skeleton data as an asset.
TEST_F(SkeletonRender, ComponentComesFromADocument) {
  auto data = ParseRig(atlas);
  engine::AssetResolver resolver = [&](std::string_view path, std::type_index type) {
    std::shared_ptr<engine::Object> out;
    if (path == "hero.skel" && type == typeid(engine::SkeletonData)) out = data;
    return out;
  };
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Hero", "transform": {"type": "Transform", "position": [0, 0, 0]},
     "components": [{"id": 2, "type": "SkeletonAnimation", "fields": {
        "skeletonData": {"asset": "hero.skel"}, "initialSkinName": "blue",
        "animationName": "wave", "loop": true, "timeScale": 2}}]}]})");
  std::vector<SceneObject*> roots;
  std::string error;
  ASSERT_TRUE(engine::BuildDocument(doc, "scene.json", resolver, {}, &roots, &error)) << error;
  auto* sa = roots[0]->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(sa && sa->valid());
  EXPECT_EQ(sa->skeleton()->skin()->name(), "blue");
  EXPECT_EQ(sa->state()->GetCurrent(0)->animation->name(), "wave");
  Frames(15);  // a quarter second at double speed
  EXPECT_NEAR(sa->skeleton()->FindBone("arm")->rotation, 135, 0.5);
}

}  // namespace
