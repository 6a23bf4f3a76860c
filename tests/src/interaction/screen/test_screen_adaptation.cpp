/*
 * Checks how UI and world objects are placed and sized for the device's screen. UI objects pinned
 * to a side must drop their offset and, on a notched device, move inward by half of the screen's
 * excess length. The camera's size comes from a reference resolution, a world object follows the
 * corner of the safe area as seen by the main camera, and a layer takes its scale from a canvas
 * scaler. Screen size, safe area and the device's notch answer are shared state, so each test sets
 * what it needs before the components are activated or a frame is run.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_types.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/interaction/screen/game_view.h"
#include "src/interaction/screen/tgui_anchor.h"
#include "tests/support/bridge_fixture.h"

namespace {

using engine::Screen;
using engine::Vec2;
using engine::Vec3;
using mossbay::GameViewAnchor;
using mossbay::GameViewAnchorPos;
using mossbay::TGUIAnchor;
using mossbay::TGUIAnchorFitNotchScreen;
using Side = TGUIAnchor::Side;

class ScreenAdaptation : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    engine::RegisterUiTypes();
  }
  void Notched(bool on) {
    // The notch answer is a string, not a flag, and components see it when they ask the device, so
    // set it before activating the object under test.
    device->SetAnswer(mossbay::QZChannelUtils::ACTION_RETURN_STR_IS_NOTCHSCREEN, on ? "Y" : "N");
  }
  static engine::UiTransform* Ui(engine::SceneObject* o) {
    // The cast is unchecked, so pass in objects made with CreateUi; a plain scene object's
    // transform would make it undefined behaviour.
    return static_cast<engine::UiTransform*>(o->transform());
  }
  bool Logged(const std::string& part) const { return log.Contains(part); }
  static void Frame() { engine::Engine::Tick(1.f / 60); }
};

TEST_F(ScreenAdaptation, SidesPinBothAnchors) {
  struct Case {
    Side side;
    Vec2 point;
  } cases[] = {{Side::BottomLeft, {0, 0}},
               {Side::Top, {0.5f, 1}},
               {Side::Right, {1, 0.5f}},
               {Side::Center, {0.5f, 0.5f}}};
  for (const auto& c : cases) {
    auto* o = engine::SceneObject::CreateUi("Pinned");
    // A non-zero start, so that the zero position expected below can come from nothing but
    // SetSide.
    Ui(o)->SetAnchoredPosition({7, 7});
    o->AddComponent<TGUIAnchor>()->SetSide(c.side);
    EXPECT_EQ(Ui(o)->anchorMin(), c.point);
    EXPECT_EQ(Ui(o)->anchorMax(), c.point);
    EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(0, 0));
  }
  // Outside the enumeration only the position is reset.
  auto* o = engine::SceneObject::CreateUi("Odd");
  auto* odd = o->AddComponent<TGUIAnchor>();
  // Written after the component was added, so anything it applied on creation is overwritten and
  // the values checked below are these.
  Ui(o)->SetAnchorMin({0.2f, 0.3f});
  Ui(o)->SetAnchoredPosition({7, 7});
  odd->SetSide(static_cast<Side>(42));
  EXPECT_EQ(Ui(o)->anchorMin(), Vec2(0.2f, 0.3f));
  EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(0, 0));
}

TEST_F(ScreenAdaptation, NotchFitMovesSidesInwardWhateverTheCreationOrder) {
  // The shift is half of what the long side has beyond ratio times the short one: (2340 - 2 *
  // 1080) / 2 = 90. At 2000 the long side is below 2160, so the result is 0 rather than negative.
  // Portrait gives the same number because long and short are compared, not width and height, and
  // an empty screen yields 0.
  EXPECT_NEAR(TGUIAnchorFitNotchScreen::ShiftFor(2340, 1080, 2), 90, 1e-3f);
  EXPECT_FLOAT_EQ(TGUIAnchorFitNotchScreen::ShiftFor(2000, 1080, 2), 0);
  EXPECT_NEAR(TGUIAnchorFitNotchScreen::ShiftFor(1080, 2340, 2), 90, 1e-3f);
  EXPECT_FLOAT_EQ(TGUIAnchorFitNotchScreen::ShiftFor(0, 0, 2), 0);
  Notched(true);
  struct Case {
    int w, h;
    Side side;
    // Only sides lying on the long axis move, and they move towards the centre: Left gets +x and
    // BottomRight -x in landscape, TopLeft -y and Bottom +y in portrait. A corner keeps its offset
    // on the short axis at 0.
    Vec2 moved;
  } cases[] = {{2340, 1080, Side::Left, {90, 0}},   {2340, 1080, Side::BottomRight, {-90, 0}},
               {2340, 1080, Side::Top, {0, 0}},     {1080, 2340, Side::TopLeft, {0, -90}},
               {1080, 2340, Side::Bottom, {0, 90}}, {1080, 2340, Side::Right, {0, 0}},
               {2000, 1080, Side::Left, {0, 0}}};
  for (const auto& c : cases) {
    // The size has to be in place before activation, since the shift is worked out then.
    Screen::SetSize(c.w, c.h);
    for (bool anchorFirst : {true, false}) {
      // Inactive while it is set up, as a template builds it: creation runs on activation.
      auto* o = engine::SceneObject::CreateUi("Fitted");
      o->SetActive(false);
      if (anchorFirst) {
        // The field is written directly instead of through SetSide, so the side must be picked up
        // on activation.
        o->AddComponent<TGUIAnchor>()->side = c.side;
        o->AddComponent<TGUIAnchorFitNotchScreen>();
      } else {
        o->AddComponent<TGUIAnchorFitNotchScreen>();
        o->AddComponent<TGUIAnchor>()->side = c.side;
      }
      o->SetActive(true);
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " side " << static_cast<int>(c.side)
                                      << (anchorFirst ? " anchor first" : " fit first"));
      EXPECT_NEAR(Ui(o)->anchoredPosition().x, c.moved.x, 1e-3f);
      EXPECT_NEAR(Ui(o)->anchoredPosition().y, c.moved.y, 1e-3f);
    }
  }
  Notched(false);
  // Same size and side as the first case above, which moved by 90; the notch answer is the one
  // difference.
  Screen::SetSize(2340, 1080);
  auto* o = engine::SceneObject::CreateUi("NoNotch");
  o->SetActive(false);
  o->AddComponent<TGUIAnchor>()->side = Side::Left;
  o->AddComponent<TGUIAnchorFitNotchScreen>();
  o->SetActive(true);
  EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(0, 0));
}

TEST_F(ScreenAdaptation, CameraSizeFromTheReferenceResolution) {
  using A = mossbay::AdjustCameraSizeByReferenceResolution;
  // Matching the width scales the reference width by the screen's height over width: 1920 / 1080 *
  // 1366 * 0.005 is about 12.14. Otherwise half the reference height at 100 pixels per unit is
  // used, 768 * 0.005 = 3.84. A zero-sized screen falls back to that value too, which avoids
  // dividing by zero.
  EXPECT_NEAR(A::SizeFor(true, {1366, 768}, 1080, 1920), 1920.f / 1080 * 1366 * 0.005f, 1e-3f);
  EXPECT_FLOAT_EQ(A::SizeFor(false, {1366, 768}, 1080, 1920), 3.84f);
  EXPECT_FLOAT_EQ(A::SizeFor(true, {1366, 768}, 0, 0), 3.84f);
  // A camera added after the component is sized before the first frame; none is a log line.
  Screen::SetSize(1080, 1920);
  auto* o = engine::SceneObject::Create("Cam");
  auto* adjust = o->AddComponent<A>();
  adjust->matchWidth = true;
  auto* cam = o->AddComponent<engine::Camera>();
  auto* lonely = engine::SceneObject::Create("NoCam");
  lonely->AddComponent<A>();
  Frame();
  EXPECT_NEAR(cam->orthographicSize, 12.14f, 0.01f);
  EXPECT_TRUE(Logged("found no camera"));
}

TEST_F(ScreenAdaptation, GameViewAnchorFollowsTheSafeArea) {
  Screen::SetSize(2160, 1080);  // ratio 2: the fixed inset
  // The fixed inset is taken from both ends: 2160 - 2 * 100 = 1960. At 1920 x 1080 the ratio is
  // below 2 and the screen's own safe area is used instead.
  EXPECT_EQ(GameViewAnchor::SafeArea().x, 100);
  EXPECT_EQ(GameViewAnchor::SafeArea().width, 1960);
  Screen::SetSize(1920, 1080);
  Screen::SetSafeArea({50, 0, 1820, 1080});
  EXPECT_EQ(GameViewAnchor::SafeArea().x, 50);

  auto* o = engine::SceneObject::Create("Follower");
  auto* anchor = o->AddComponent<GameViewAnchor>();
  anchor->anchorPostion = GameViewAnchorPos::Bottom_Left;
  // No camera yet: a log line, and it tries again once one exists.
  Frame();
  EXPECT_TRUE(Logged("no camera"));
  auto* camObject = engine::SceneObject::Create("Main");
  camObject->SetTag(engine::Camera::kMainTag);
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->orthographic = true;
  camObject->transform()->SetPosition({0, 0, -10});
  Frame();
  // Bottom_Left maps to the safe area's corner as a fraction of the screen, 50 / 1920 across and 0
  // up. The follower takes x and y from the camera but keeps its own z, or it would land on the
  // camera's plane at -10.
  const Vec3 want = cam->ViewportToWorldPoint(Vec3(50.f / 1920, 0, 0));
  EXPECT_NEAR(o->transform()->position().x, want.x, 1e-3f);
  EXPECT_NEAR(o->transform()->position().y, want.y, 1e-3f);
  EXPECT_EQ(o->transform()->position().z, 0);
  // Unchanged frames apply nothing; a rotation applies again.
  auto applied = [&] { return log.Count("New safe area applied"); };
  // The log is cumulative, so compare against a count taken here, not against an absolute number.
  const int before = applied();
  Frame();
  EXPECT_EQ(applied(), before);
  Screen::SetSize(1080, 1920);
  Frame();
  EXPECT_EQ(applied(), before + 1);
  // The screen has not changed since the last frame, so the bad value alone must bring the log
  // line.
  anchor->anchorPostion = static_cast<GameViewAnchorPos>(99);
  Frame();
  EXPECT_TRUE(Logged("out of range"));
}

TEST_F(ScreenAdaptation, LayerScalarFollowsTheCanvasScaler) {
  auto* canvas = engine::SceneObject::CreateUi("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  auto* layer = engine::SceneObject::Create("Layer");
  auto* scalar = layer->AddComponent<mossbay::GameViewLayerScalar>();
  scalar->referenceCanvas = scaler;
  auto* lonely = engine::SceneObject::Create("Lonely");
  lonely->AddComponent<mossbay::GameViewLayerScalar>();
  Frame();
  // The layer's scale is 100 times the canvas's, which ties world units to canvas pixels at 100
  // per unit. The expected value is read from the canvas, so it holds for whatever screen size is
  // current.
  EXPECT_NEAR(layer->transform()->localScale().x, canvas->transform()->localScale().x * 100, 1e-4f);
  EXPECT_TRUE(Logged("no reference canvas"));
}

}  // namespace
