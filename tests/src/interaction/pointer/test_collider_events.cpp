#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics3d/collider.h"
#include "engine/pointer_physics/physics_raycasters.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "src/interaction/pointer/collider_event_checker.h"
#include "src/interaction/pointer/input_tool.h"
#include "tests/src/interaction/pointer/pointer_fixture.h"

namespace pointer_test {
namespace {

using mossbay::ColliderEventTriggerListener;
using mossbay::InputTool;
using mossbay::TGUITools;

class ColliderEvents : public PointerTest {
 public:
  ColliderEventTriggerListener* Listen(const char* name, engine::Vec3 at) {
    auto* o = Cube(name, at);
    auto* l = ColliderEventTriggerListener::Get(o);
    const std::string n = name;
    l->OnClick.Subscribe([this, n](engine::SceneObject*) { heard.push_back(n + ":click"); });
    l->OnDown.Subscribe([this, n](engine::SceneObject*) { heard.push_back(n + ":down"); });
    l->OnUp.Subscribe([this, n](engine::SceneObject*) { heard.push_back(n + ":up"); });
    return l;
  }
  static engine::SceneObject* Cube(const char* name, engine::Vec3 at) {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->size = engine::Vec3(2);
    return o;
  }
  std::string Tap(engine::Vec2 press, engine::Vec2 release) {
    heard.clear();
    Mouse(press);
    Down();
    Frames(1);
    Mouse(release);
    Up();
    Frames(1);
    std::string out;
    for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
    return out;
  }
  std::vector<std::string> heard;
};

// The nearest object with a listener takes click and down at the press and up at the release,
// wherever the release happens; a nearer object without one does not block it.
TEST_F(ColliderEvents, NearestListenerTakesThePress) {
  Listen("Front", {0, 0, 0});
  Listen("Back", {0, 0, 5});
  Cube("Plain", {6, 0, -3});
  Listen("Behind", {6, 0, 2});
  const struct {
    const char* name;
    engine::Vec2 press, release;
    const char* expected;
  } cases[] = {
      {"only the nearer of two", Px(0, 0), Px(0, 0), "Front:click Front:down Front:up"},
      {"released elsewhere", Px(0, 0), Px(-8, 4), "Front:click Front:down Front:up"},
      {"released over UI", Px(0, 0), {10, 10}, "Front:click Front:down Front:up"},
      {"through a plain collider", Px(6, 0), Px(6, 0), "Behind:click Behind:down Behind:up"},
      {"on nothing", Px(-8, 4), Px(0, 0), ""},
      {"pressed on UI", {10, 10}, Px(0, 0), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tap(c.press, c.release), c.expected) << c.name;
  }
  // Colliders that the event system sees through a physics ray caster are not UI.
  camera->sceneObject()->AddComponent<engine::PhysicsRaycaster>();
  EXPECT_EQ(Tap(Px(0, 0), Px(0, 0)), "Front:click Front:down Front:up");
  EXPECT_EQ(Tap({10, 10}, Px(0, 0)), "");
  InputTool::isOnUI() = true;
  EXPECT_EQ(Tap(Px(0, 0), Px(0, 0)), "");
}

// A listener destroyed while pressed hears nothing more and breaks nothing; no main camera is a
// log line.
TEST_F(ColliderEvents, DestroyedListenerAndNoCamera) {
  auto* l = Listen("Front", {0, 0, 0});
  Mouse(Px(0, 0));
  Down();
  Frames(1);
  engine::Destroy(l->sceneObject());
  Up();
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Front:click", "Front:down"}));

  Listen("Again", {0, 0, 0});
  camera->sceneObject()->SetTag("Untagged");
  heard.clear();
  EXPECT_EQ(Tap(Px(0, 0), Px(0, 0)), "");
  EXPECT_TRUE(Logged("no main camera"));
}

// One checker serves every listener; a found one is reused.
TEST_F(ColliderEvents, OneChecker) {
  ColliderEventTriggerListener::Get(Cube("A", {0, 0, 0}));
  ColliderEventTriggerListener::Get(Cube("B", {3, 0, 0}));
  EXPECT_EQ(engine::FindAllOfType<mossbay::ColliderEventChecker>().size(), 1u);
  EXPECT_EQ(ColliderEventTriggerListener::checker()->sceneObject()->name(), "Checker");
}

// SetUI without a root builds one with its camera and scaler; on a root that has both only the
// render mode changes.
TEST_F(ColliderEvents, SetUiFindsOrBuildsTheCamera) {
  TGUITools::SetUI(nullptr);
  EXPECT_TRUE(Logged("UI Root"));
  ASSERT_TRUE(TGUITools::UICamera());
  engine::Camera* made = TGUITools::UICamera();
  EXPECT_EQ(made->sceneObject()->name(), "UI Camra");
  EXPECT_TRUE(made->orthographic);
  EXPECT_EQ(made->clearFlags, engine::ClearFlags::DepthOnly);
  EXPECT_EQ(made->transform()->localPosition(), engine::Vec3(0, 0, -100));
  EXPECT_EQ(TGUITools::uiRoot()->renderMode, engine::RenderMode::ScreenSpaceCamera);
  auto* scaler = TGUITools::GetUIRootSrc<engine::CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->uiScaleMode, engine::ScaleMode::ScaleWithScreenSize);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);

  auto* root = engine::SceneObject::CreateUi("Root");
  root->AddComponent<engine::Canvas>();
  auto* own = root->AddComponent<engine::CanvasScaler>();
  auto* child = engine::SceneObject::Create("Eye");
  child->transform()->SetParent(root->transform(), false);
  child->SetActive(false);
  auto* eye = child->AddComponent<engine::Camera>();
  TGUITools::SetUI(root);
  EXPECT_EQ(TGUITools::UICamera(), eye);
  EXPECT_EQ(root->GetComponent<engine::CanvasScaler>(), own);
  EXPECT_EQ(own->uiScaleMode, engine::ScaleMode::ConstantPixelSize);
  EXPECT_EQ(root->transform()->childCount(), 1);
}

}  // namespace
}  // namespace pointer_test
