// A 200 x 100 screen seen by a main orthographic camera at z = -10 looking along +z (x in
// -10..10, y in -5..5, ten pixels to a unit), an event system, and a corner of UI (0..20 px).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/ui_types.h"
#include "src/interaction/pointer/input_tool.h"
#include "tests/support/engine_fixture.h"

namespace pointer_test {

class PointerTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterPhysics2DTypes();
    engine::RegisterPhysics3DTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* o = engine::SceneObject::Create("Main Camera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 0, -10});
    camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    auto* canvas = engine::SceneObject::CreateUi("Canvas")->AddComponent<engine::Canvas>();
    canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    auto* ui = engine::SceneObject::CreateUi("Ui");
    ui->transform()->SetParent(canvas->transform(), false);
    auto* t = static_cast<engine::UiTransform*>(ui->transform());
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({0, 0});
    t->SetPivot({0, 0});
    t->SetSizeDelta({20, 20});
    ui->AddComponent<engine::Image>();
  }
  // Screen pixels of a world point on the z = 0 plane.
  static engine::Vec2 Px(float x, float y) { return {100 + x * 10, 50 + y * 10}; }
  void Mouse(engine::Vec2 p) { engine::Input::Feed(engine::InputEvent::MouseMove(p)); }
  void Down() { engine::Input::Feed(engine::InputEvent::MouseDown(0)); }
  void Up() { engine::Input::Feed(engine::InputEvent::MouseUp(0)); }

  engine::Camera* camera = nullptr;
};

}  // namespace pointer_test
