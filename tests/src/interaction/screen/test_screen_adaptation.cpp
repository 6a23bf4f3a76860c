#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "src/interaction/screen/game_view_anchor.h"
#include "src/interaction/screen/tgui_anchor.h"
#include "tests/support/bridge_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using mossbay::TGUIAnchor;
using mossbay::TGUIAnchorFitNotchScreen;

class ScreenAdaptation : public testing_support::BridgeTest {
 public:
  engine::DeviceProfile Profile() override {
    engine::DeviceProfile p;
    p.hasNotch = true;
    p.notchSize = 80;
    return p;
  }
  void SetUp() override {
    BridgeTest::SetUp();
    mossbay::RegisterScreenAdaptationTypes();
  }
  // An element pinned to `side` with the notch fitter, the two created in either order.
  engine::UiTransform* Pinned(TGUIAnchor::Side side, bool fitterFirst) {
    auto* parent = SceneObject::CreateUi("Parent");
    auto* o = SceneObject::CreateUi("Pinned");
    o->transform()->SetParent(parent->transform(), false);
    o->SetActive(false);
    if (fitterFirst) o->AddComponent<TGUIAnchorFitNotchScreen>();
    o->AddComponent<TGUIAnchor>()->side = side;
    if (!fitterFirst) o->AddComponent<TGUIAnchorFitNotchScreen>();
    o->SetActive(true);
    return static_cast<engine::UiTransform*>(o->transform());
  }
};

TEST_F(ScreenAdaptation, NotchFitShiftsPinnedElements) {
  const struct {
    const char* name;
    int w, h;
    TGUIAnchor::Side side;
    Vec2 at;
  } cases[] = {
      {"long landscape, left", 2340, 1080, TGUIAnchor::Side::Left, {90, 0}},
      {"long landscape, right", 2340, 1080, TGUIAnchor::Side::BottomRight, {-90, 0}},
      {"long landscape, top stays", 2340, 1080, TGUIAnchor::Side::Top, {0, 0}},
      {"long portrait, top", 1080, 2340, TGUIAnchor::Side::TopLeft, {0, -90}},
      {"not long enough", 2000, 1080, TGUIAnchor::Side::Left, {0, 0}},
  };
  for (const auto& c : cases) {
    for (bool fitterFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fitterFirst ? ", fitter first" : ", anchor first"));
      engine::Screen::SetSize(c.w, c.h);
      auto* t = Pinned(c.side, fitterFirst);
      EXPECT_NEAR(t->anchoredPosition().x, c.at.x, 0.01f);
      EXPECT_NEAR(t->anchoredPosition().y, c.at.y, 0.01f);
      // Pinning again starts from the side's point, fitted once.
      t->sceneObject()->GetComponent<TGUIAnchor>()->SetSide(c.side);
      EXPECT_NEAR(t->anchoredPosition().x, c.at.x, 0.01f);
    }
  }
}

TEST_F(ScreenAdaptation, CameraSizeFromTheReference) {
  engine::Screen::SetSize(1080, 1920);
  for (bool matchWidth : {true, false}) {
    auto* o = SceneObject::Create("Eye");
    auto* cam = o->AddComponent<engine::Camera>();
    o->SetActive(false);
    o->AddComponent<mossbay::AdjustCameraSizeByReferenceResolution>()->matchWidth = matchWidth;
    o->SetActive(true);
    EXPECT_NEAR(cam->orthographicSize, matchWidth ? 12.1432f : 3.84f, 1e-3f);
  }
  SceneObject::Create("NoCamera")->AddComponent<mossbay::AdjustCameraSizeByReferenceResolution>();
  EXPECT_TRUE(Logged("no camera"));
}

// The object sits at the safe area's corner as the camera sees it, is placed again only when
// something changed, and without a camera there is a log line.
TEST_F(ScreenAdaptation, GameViewAnchorFollowsTheSafeArea) {
  engine::Screen::SetSize(2160, 1080);
  auto* o = SceneObject::Create("Badge");
  auto* anchor = o->AddComponent<mossbay::GameViewAnchor>();
  Frames(1);
  EXPECT_TRUE(Logged("GameViewAnchor: no camera to follow"));
  auto* eye = SceneObject::Create("Eye");
  eye->SetTag(engine::Camera::kMainTag);
  eye->transform()->SetPosition({0, 0, -10});
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  Frames(3);
  // 2160 x 1080 is longer than 1.8277777: x starts at 100 of 2160; the top edge is y = 5.
  const float aspect = 2.f;
  EXPECT_NEAR(o->transform()->position().x, -5 * aspect + 10 * aspect * 100 / 2160, 1e-3f);
  EXPECT_NEAR(o->transform()->position().y, 5, 1e-3f);
  EXPECT_EQ(CountLogged("New safe area applied to Badge: x=100, y=0, w=1960, h=1080"), 1);
  engine::Screen::SetSize(1080, 2160);  // turned
  Frames(1);
  EXPECT_EQ(CountLogged("New safe area applied to Badge: x=0, y=100, w=1080, h=1960"), 1);
  anchor->anchorPostion = static_cast<mossbay::GameViewAnchor::GameViewAnchorPos>(12);
  Frames(1);
  EXPECT_TRUE(Logged("anchor position 12 is out of range"));
}

TEST_F(ScreenAdaptation, LayerScalarFollowsTheCanvas) {
  auto* canvas = SceneObject::CreateUi("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  canvas->transform()->SetLocalScale({0.02f, 0.02f, 0.02f});
  auto* layer = SceneObject::Create("Layer");
  layer->SetActive(false);
  layer->AddComponent<mossbay::GameViewLayerScalar>()->referenceCanvas = scaler;
  layer->SetActive(true);
  EXPECT_NEAR(layer->transform()->localScale().x, 2, 1e-5f);
  SceneObject::Create("Lone")->AddComponent<mossbay::GameViewLayerScalar>();
  EXPECT_TRUE(Logged("no canvas scaler set"));
}

}  // namespace
