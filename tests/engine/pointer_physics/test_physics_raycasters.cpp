/*
 * Feeds touches and screen points to the event system and checks that 2D and 3D colliders get
 * pointer events and are ordered among the graphics. The fixture builds a fresh engine, an event
 * system and a camera for every test; the tests add the raycasters and boxes they need. Touches go
 * through the input queue and one frame, after which handlers on the boxes write to a shared log
 * that is compared as a string. Ordering is checked by asking the event system directly, and the
 * 2D ray query is called without camera or pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/pointer_physics/physics_raycasters.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::PointerEventData;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Points at the running fixture's log_ from SetUp until TearDown; while it is null, handlers write
// nothing.
std::vector<std::string>* g_log = nullptr;

// Put on every box the helpers make, so an entry such as "Cube:down" tells both which object was
// called and in what order.
class Pressable : public engine::Behaviour,
                  public engine::PointerEnterHandler,
                  public engine::PointerExitHandler,
                  public engine::PointerDownHandler,
                  public engine::PointerUpHandler,
                  public engine::PointerClickHandler,
                  public engine::DragHandler {
 public:
  void Note(const char* what) {
    if (g_log) g_log->push_back(sceneObject()->name() + ":" + what);
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
};

// A 200 x 100 screen seen by an orthographic camera at z = -10 looking along +z: x in -10..10
// and y in -5..5, ten pixels to a unit, the screen centre at 0.
class PointerPhysics : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterPhysics2DTypes();
    engine::RegisterPhysics3DTypes();
    engine::RegisterPointerPhysicsTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    g_log = &log_;
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    camera = Camera("Camera", 0);
  }
  void TearDown() override {
    // Cleared before the engine goes down, so a handler called during teardown cannot write to the
    // log.
    g_log = nullptr;
    EngineTest::TearDown();
  }
  // The orthographic size stays at its default, and the pixel positions in the tests depend on the
  // view being ten units high.
  static engine::Camera* Camera(const char* name, float depth) {
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->depth = depth;
    return cam;
  }
  // The box reaches 1 unit from its centre each way, so one placed at z = -2 presents its front
  // face at z = -3.
  static SceneObject* Box3D(const char* name, Vec3 at, int layer = 0) {
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>()->size = Vec3(2);
    o->AddComponent<Pressable>();
    return o;
  }
  // The box reaches 2 units from its centre in x and y. The sprite renderer is there to carry the
  // sorting order.
  static SceneObject* Box2D(const char* name, Vec3 at, int order = 0) {
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::BoxCollider2D>()->size = Vec2(4);
    o->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(order);
    o->AddComponent<Pressable>();
    return o;
  }
  // Only the log is cleared between calls; a press made in one call is still held in the next,
  // which lets a test spread one gesture over several steps.
  std::string Step(const std::vector<InputEvent>& events) {
    log_.clear();
    for (const InputEvent& e : events) engine::Input::Feed(e);
    Frames(1);
    std::string out;
    for (const auto& l : log_) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  // The names of what lies under the screen point, the top first.
  static std::string Under(Vec2 screen) {
    PointerEventData p;
    p.position = screen;
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll(p, hits);
    std::string out;
    for (const auto& h : hits) out += (out.empty() ? "" : " ") + h.object->name();
    return out;
  }

  engine::Camera* camera = nullptr;
  std::vector<std::string> log_;
};

// Colliders take the same enter, down, drag, up, click and exit as graphics do.
TEST_F(PointerPhysics, CollidersTakePointerEvents) {
  camera->sceneObject()->AddComponent<engine::PhysicsRaycaster>();
  camera->sceneObject()->AddComponent<engine::Physics2DRaycaster>();
  Box3D("Cube", {-5, 0, 0});
  Box2D("Sprite", {5, 0, 0});
  Frames(1);
  // Pixel 50 is x = (50 - 100) / 10 = -5, the cube's centre, and pixel 150 is x = 5, the sprite's.
  const Vec2 cube(50, 50), sprite(150, 50);
  EXPECT_EQ(Step({InputEvent::TouchDown(0, cube)}), "Cube:enter Cube:down");
  EXPECT_EQ(Step({InputEvent::TouchUp(0, cube)}), "Cube:up Cube:click Cube:exit");
  EXPECT_EQ(Step({InputEvent::TouchDown(0, sprite)}), "Sprite:enter Sprite:down");
  // 15 pixels are 1.5 units: x = 6.5 is still within the sprite's 3..7, so there is a drag but no
  // exit.
  EXPECT_EQ(Step({InputEvent::TouchMove(0, sprite + Vec2(15, 0))}), "Sprite:drag");
  // Enter and exit follow the finger, while the drag stays with the object that was pressed.
  EXPECT_EQ(Step({InputEvent::TouchMove(0, cube)}), "Sprite:exit Cube:enter Sprite:drag");
  // Released over another object than the pressed one, so no click is sent.
  EXPECT_EQ(Step({InputEvent::TouchUp(0, cube)}), "Sprite:up Cube:exit");
  // This point is x = 0, y = 4, between the two boxes and above both.
  EXPECT_TRUE(Step({InputEvent::TouchDown(0, {100, 90})}).empty());
}

// What lies under a pointer, ordered as it is drawn: overlays over everything, a higher
// camera over a lower one, sorting over distance, then the nearer first.
TEST_F(PointerPhysics, HitsAreOrderedWithTheGraphics) {
  camera->sceneObject()->AddComponent<engine::PhysicsRaycaster>();
  camera->sceneObject()->AddComponent<engine::Physics2DRaycaster>();
  Box3D("Near", {0, 0, -2});
  Box2D("Flat", {0, 0, 0});
  Box3D("Far", {0, 0, 3});
  // Sorting order 1 puts it before Under, although Under is nearer to the camera.
  Box2D("OnTop", {4, 0, 5}, 1);
  Box3D("Under", {4, 0, -3});
  // Keeps layer 8 from the lower camera, so the box Upper is reported once, through the upper
  // camera alone.
  camera->cullingMask = ~(1 << 8);
  auto* overlayCamera = Camera("Upper", 5);
  overlayCamera->sceneObject()->AddComponent<engine::PhysicsRaycaster>()->eventMask = 1 << 8;
  Box3D("Upper", {-6, 0, 5}, 8);
  // Nearer than Upper at the same x and y, so only the camera depth can place Upper first.
  Box3D("Lower", {-6, 0, -5});

  auto* canvas = SceneObject::CreateUi("Canvas")->AddComponent<engine::Canvas>();
  canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
  auto* ui = SceneObject::CreateUi("Ui");
  ui->transform()->SetParent(canvas->transform(), false);
  auto* t = static_cast<engine::UiTransform*>(ui->transform());
  // With anchors and pivot at the lower left corner, the image covers pixels 0 to 20 both ways.
  t->SetAnchorMin({0, 0});
  t->SetAnchorMax({0, 0});
  t->SetPivot({0, 0});
  t->SetSizeDelta({20, 20});
  t->SetAnchoredPosition({0, 0});
  ui->AddComponent<engine::Image>();
  Frames(1);

  const struct {
    Vec2 screen;
    const char* expected;
  } cases[] = {
      {{100, 50}, "Near Flat Far"},
      {{140, 50}, "OnTop Under"},
      {{40, 50}, "Upper Lower"},
      {{10, 10}, "Ui"},
      {{100, 95}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Under(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  }
}

// A slanted ray meets each 2D collider in its own z plane, within the distance and the mask.
TEST_F(PointerPhysics, RayIntersectionIn2D) {
  auto* a = SceneObject::Create("A");
  a->transform()->SetPosition({0, 0, 0});
  a->AddComponent<engine::BoxCollider2D>();
  auto* b = SceneObject::Create("B");
  b->transform()->SetPosition({2, 0, 2});
  b->SetLayer(3);
  b->AddComponent<engine::BoxCollider2D>();
  Frames(1);
  // Reaches z = 0 at x = 0 after about 2.83 units, and z = 2 at x = 2 after about 5.66, so a
  // distance of 4 finds A but not B.
  const engine::Ray slanted({-2, 0, -2}, {1, 0, 1});
  const struct {
    engine::Ray ray;
    float distance;
    int mask;
    const char* expected;
  } cases[] = {
      {slanted, 100, ~0, "A B"},
      {slanted, 4, ~0, "A"},
      {slanted, 100, ~(1 << 3), "A"},
      {engine::Ray({2, 0, -5}, {0, 0, 1}), 100, ~0, "B"},
      {engine::Ray({2, 0, 5}, {0, 0, 1}), 100, ~0, ""},  // B lies behind it
      {engine::Ray({0, 3, -5}, {0, 0, 1}), 100, ~0, ""},
  };
  for (const auto& c : cases) {
    std::string names;
    for (const auto& h : engine::RayIntersectionAll2D(c.ray, c.distance, c.mask))
      names += (names.empty() ? "" : " ") + h.collider->sceneObject()->name();
    EXPECT_EQ(names, c.expected);
  }
}

}  // namespace
