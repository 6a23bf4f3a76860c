#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "src/foundation/widgets/advanced_image.h"
#include "src/foundation/widgets/extend_image.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::UiMesh;
using engine::Vec2;
using mossbay::AdvancedImage;

class ImageMeshes : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterWidgetTypes();
  }
  // A UI object of `size` with its pivot at the lower left, so local x runs 0 to width.
  template <class T>
  T* Make(Vec2 size) {
    auto* o = SceneObject::CreateUi("W");
    auto* t = static_cast<engine::UiTransform*>(o->transform());
    t->SetPivot({0, 0});
    t->SetSizeDelta(size);
    return o->AddComponent<T>();
  }
  static std::shared_ptr<engine::Sprite> Sprite(int w, int h) {
    auto s = std::make_shared<engine::Sprite>();
    s->texture = engine::Texture::Create(w, h);
    s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    return s;
  }
  // The texture u at each distinct x of the mesh, left to right.
  static std::vector<std::pair<float, float>> UAlongX(const UiMesh& m) {
    std::vector<std::pair<float, float>> out;
    for (const auto& v : m.vertices) out.emplace_back(v.position.x, v.uv.x);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
};

TEST_F(ImageMeshes, MirrorsAndBorderBands) {
  auto* img = Make<AdvancedImage>({100, 20});
  img->SetSprite(Sprite(2, 1));
  // Mirrored horizontally: the left half runs the texture forwards, the right half back.
  img->SetHorizontalMirror(true);
  EXPECT_EQ(img->mesh().vertices.size(), 6u);
  EXPECT_EQ(img->mesh().indices.size(), 12u);
  EXPECT_EQ(UAlongX(img->mesh()),
            (std::vector<std::pair<float, float>>{{0, 0}, {50, 1}, {100, 0}}));
  img->SetVerticalMirror(true);
  EXPECT_EQ(img->mesh().vertices.size(), 9u);
  EXPECT_EQ(img->mesh().indices.size(), 24u);
  // Without a centre and without bands nothing draws; a left band of a tenth shows the left
  // tenth of the sprite.
  img->SetHorizontalMirror(false);
  img->SetVerticalMirror(false);
  img->SetFillCenter(false);
  EXPECT_TRUE(img->mesh().vertices.empty());
  img->SetFillBorders({0.1f, 0, 0, 0});
  const UiMesh& band = img->mesh();
  ASSERT_EQ(band.vertices.size(), 4u);
  EXPECT_EQ(UAlongX(band), (std::vector<std::pair<float, float>>{{0, 0}, {10, 0.1f}}));
  // No mesh at all, yet the hit test still answers.
  img->SetEnabledPopulateMesh(false);
  EXPECT_TRUE(img->mesh().vertices.empty());
  EXPECT_TRUE(img->IsRaycastLocationValid({5, 5}, nullptr));
}

TEST_F(ImageMeshes, MirroredNativeSizeDoubles) {
  const struct {
    bool h, v;
    Vec2 size;
  } cases[] = {{true, true, {8, 6}}, {true, false, {8, 3}}, {false, false, {4, 3}}};
  for (const auto& c : cases) {
    auto* img = Make<AdvancedImage>({50, 50});
    img->SetSprite(Sprite(4, 3));
    img->SetHorizontalMirror(c.h);
    img->SetVerticalMirror(c.v);
    img->SetNativeSize();
    EXPECT_EQ(static_cast<engine::UiTransform*>(img->transform())->sizeDelta(), c.size);
  }
}

// A hit scale of 2 doubles the hit area about the object's position, past the rectangle.
TEST_F(ImageMeshes, HitScaleGrowsTheTouchArea) {
  engine::Input::Install();
  engine::Screen::SetSize(200, 100);
  SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* root = SceneObject::CreateUi("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();
  auto* img = Make<AdvancedImage>({20, 20});
  img->transform()->SetParent(root->transform(), false);
  auto* t = static_cast<engine::UiTransform*>(img->transform());
  t->SetPivot({0.5f, 0.5f});
  t->SetAnchoredPosition({0, 0});  // centred at (100, 50), reaching 90..110
  img->hitScale = {2, 2};
  engine::PointerEventData p;
  std::vector<engine::RaycastResult> hits;
  Frames(1);
  for (const auto& [at, hit] : std::vector<std::pair<Vec2, bool>>{
           {{100, 50}, true}, {{115, 50}, true}, {{125, 50}, false}}) {
    p.position = at;
    engine::EventSystem::current()->RaycastAll(p, hits);
    EXPECT_EQ(!hits.empty(), hit) << at.x;
  }
}

TEST_F(ImageMeshes, RoundCornersAndExtends) {
  using mossbay::RoundCornerRawImage;
  auto* round = Make<RoundCornerRawImage>({16, 100});
  const UiMesh& m = round->mesh();
  ASSERT_EQ(m.vertices.size(), 12u + 4 * 11);
  EXPECT_EQ(m.vertices[0].position, engine::Vec3(0, 92, 0));  // the radius is 8, not 10
  EXPECT_EQ(m.indices.size(), 3u * (6 + 4 * 10));
  round->Radius = 0;
  round->SetVerticesDirty();
  EXPECT_EQ(round->mesh().vertices[3].position, engine::Vec3(0, 100, 0));
  // Counts from a document that would explode or divide by zero are bounded.
  round->TriangleNum = 1 << 30;
  round->SetVerticesDirty();
  EXPECT_LE(round->mesh().vertices.size(), UiMesh::kMaxVertices);
  round->TriangleNum = 0;
  round->SetVerticesDirty();
  EXPECT_EQ(round->mesh().vertices.size(), 12u);

  auto* extend = Make<mossbay::ExtendImage>({100, 100});
  extend->SetExtend({40, 40});
  float maxX = 0;
  for (const auto& v : extend->mesh().vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_FLOAT_EQ(maxX, 60);
  extend->SetExtend({140, 40});
  maxX = 0;
  for (const auto& v : extend->mesh().vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_FLOAT_EQ(maxX, 100);
  extend->SetSprite(Sprite(10, 10));
  extend->SetExtend({4, 6});
  extend->SetNativeSize();
  EXPECT_EQ(static_cast<engine::UiTransform*>(extend->transform())->sizeDelta(), Vec2(14, 16));
}

}  // namespace
