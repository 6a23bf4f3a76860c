#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ray_caster.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/foundation/ui/floating_image.h"
#include "src/foundation/ui/focus_input_fields.h"
#include "src/foundation/ui/safe_area_tgui.h"
#include "src/foundation/ui/set_texture_script.h"
#include "src/foundation/ui/sort_layer_helper_script.h"
#include "src/foundation/ui/ui_helper_types.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using mossbay::FloatingImage;

class UiHelpers : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterUiHelperTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
  }
  // A canvas with a ray caster and the scene's event system.
  SceneObject* Canvas() {
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* c = SceneObject::CreateUi("Canvas");
    c->AddComponent<engine::Canvas>();
    c->AddComponent<engine::GraphicRaycaster>();
    return c;
  }
  static engine::UiTransform* Ui(SceneObject* o) {
    return static_cast<engine::UiTransform*>(o->transform());
  }
  SceneObject* Child(SceneObject* parent, Vec2 size, Vec2 at, const char* name = "Child") {
    auto* o = SceneObject::CreateUi(name);
    o->transform()->SetParent(parent->transform(), false);
    Ui(o)->SetAnchorMin({0, 0});
    Ui(o)->SetAnchorMax({0, 0});
    Ui(o)->SetPivot({0, 0});
    Ui(o)->SetSizeDelta(size);
    Ui(o)->SetAnchoredPosition(at);
    return o;
  }
  void Feed(const InputEvent& e) {
    engine::Input::Feed(e);
    Frames(1);
  }
};

// Get adds one listener and answers it again; a tap raises down, up and click with the object,
// then the click list; Remove destroys it, and does nothing where there is none.
TEST_F(UiHelpers, EventTriggerListenerRelaysAndIsRemoved) {
  using Listener = mossbay::ORVEL::MODULE::EventTriggerListener;
  auto* root = Canvas();
  auto* button = Child(root, {40, 40}, {0, 0}, "Button");
  auto* image = button->AddComponent<engine::Image>();
  Listener* l = Listener::Get(button);
  ASSERT_TRUE(l && l->OnTesselClick);
  EXPECT_EQ(Listener::Get(button), l);
  std::vector<std::string> heard;
  auto note = [&](const char* what) {
    return [&heard, what](SceneObject* o, engine::PointerEventData* e) {
      heard.push_back(std::string(what) + ":" + o->name() + ":" + std::to_string(e->pointerId));
    };
  };
  l->OnDown.Subscribe(note("down"));
  l->OnUp.Subscribe(note("up"));
  l->OnClick.Subscribe(note("click"));
  l->OnTesselClick->AddListener([&] { heard.push_back("tessel"); });
  Feed(InputEvent::TouchDown(0, {20, 20}));
  Feed(InputEvent::TouchUp(0, {20, 20}));
  EXPECT_EQ(heard,
            (std::vector<std::string>{"down:Button:0", "up:Button:0", "click:Button:0", "tessel"}));
  Listener::Remove(static_cast<SceneObject*>(root));  // none there
  Listener::Remove(image);
  Frames(1);
  EXPECT_FALSE(button->GetComponent<Listener>());
}

struct SafeCase {
  const char* name;
  int width, height;
  Rect device;  // the device's safe area
  bool conformX;
  Rect applied;  // what the panel spans, in pixels
};

// The long-screen rule insets by 100 at both ends of the long axis, starting at 100 whatever
// the device's inset; a panel not conforming horizontally spans the full width.
TEST_F(UiHelpers, SafeAreaFitsPanels) {
  const SafeCase cases[] = {
      {"long landscape", 2340, 1080, {80, 0, 2260, 1080}, true, {100, 0, 2060, 1080}},
      {"16:9 keeps the device's", 1920, 1080, {30, 0, 1890, 1080}, true, {30, 0, 1890, 1080}},
      {"long portrait", 1080, 2340, {0, 0, 1080, 2260}, true, {0, 100, 1080, 2060}},
      {"not conforming across", 2340, 1080, {80, 0, 2260, 1080}, false, {0, 0, 2340, 1080}},
  };
  for (const SafeCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetSize(c.width, c.height);
    engine::Screen::SetSafeArea(c.device);
    auto* root = Canvas();
    auto* panel = Child(root, {0, 0}, {0, 0}, "Panel");
    panel->SetActive(false);  // its creation hook waits until it is set up
    panel->AddComponent<mossbay::SafeAreaTGUI>()->ConformX = c.conformX;
    panel->SetActive(true);
    Frames(3);
    const Vec2 lo = Ui(panel)->anchorMin(), hi = Ui(panel)->anchorMax();
    EXPECT_NEAR(lo.x * c.width, c.applied.x, 0.01);
    EXPECT_NEAR(lo.y * c.height, c.applied.y, 0.01);
    EXPECT_NEAR((hi.x - lo.x) * c.width, c.applied.width, 0.01);
    EXPECT_NEAR((hi.y - lo.y) * c.height, c.applied.height, 0.01);
    engine::DestroyNow(root);
  }
  // The line is written once per change, not every frame.
  EXPECT_EQ(CountLogged("New safe area applied to Panel: x=100, y=0, w=2060, h=1080 on full "
                        "extents w=2340, h=1080"),
            1);
  auto* plain = SceneObject::Create("Plain");
  plain->AddComponent<mossbay::SafeAreaTGUI>();
  EXPECT_TRUE(Logged("Cannot apply safe area - no RectTransform found on Plain"));
  Frames(1);
  EXPECT_FALSE(SceneObject::Find("Plain"));
}

// Edge snapping picks the nearer of the side and the top or bottom edge (ties to the side).
TEST_F(UiHelpers, FloatingImageSnapsToTheNearestEdge) {
  using Edge = FloatingImage::Edge;
  const struct {
    Vec2 at, target;
    Edge edge;
  } cases[] = {
      {{-10, 50}, {-10, 150}, Edge::Up},      {{-190, 50}, {-200, 50}, Edge::Left},
      {{150, -130}, {150, -150}, Edge::Down}, {{150, 100}, {200, 100}, Edge::Right},
      {{-150, 100}, {-200, 100}, Edge::Left},  // a tie goes to the side
      {{0, 0}, {0, -150}, Edge::Down},
  };
  for (const auto& c : cases) {
    Edge edge;
    EXPECT_EQ(FloatingImage::SnapTarget(c.at, {200, 150}, &edge), c.target);
    EXPECT_EQ(edge, c.edge);
  }
  // A drag moves it by the pointer's movement after the first step; the snap comes a frame
  // after the drag ends, with its event.
  auto* root = Canvas();
  auto* parent = Child(root, {400, 300}, {0, 0}, "Parent");
  auto* o = SceneObject::CreateUi("Float");
  o->transform()->SetParent(parent->transform(), false);
  Ui(o)->SetSizeDelta({20, 20});
  auto* img = o->AddComponent<FloatingImage>();
  int ups = 0;
  img->OnAdhereUp.Subscribe([&](engine::UiTransform* t) { ups += t == Ui(o) ? 1 : 0; });
  engine::PointerEventData e;
  e.position = {100, 100};
  img->OnDrag(e);
  e.position = {90, 150};
  img->OnDrag(e);
  EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(-10, 50));
  img->OnEndDrag(e);
  EXPECT_EQ(img->lastMousePos, Vec2(0));
  EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(-10, 50));
  Frames(2);
  EXPECT_EQ(Ui(o)->anchoredPosition(), Vec2(-10, 150));
  EXPECT_EQ(ups, 1);
}

// The helper's order reaches only renderers it gathered; its name gathers them.
TEST_F(UiHelpers, SortLayerHelperAppliesToWhatItGathered) {
  auto* root = SceneObject::Create("Root");
  auto* child = SceneObject::Create("Child");
  child->transform()->SetParent(root->transform(), false);
  auto* r = child->AddComponent<engine::SpriteRenderer>();
  auto* helper = root->AddComponent<mossbay::SortLayerHelperScript>();
  helper->SetLayerValue(5);
  EXPECT_EQ(r->sortingOrder(), 0);
  helper->SetLayerName("Front");
  EXPECT_EQ(r->sortingLayerName(), "Front");
  EXPECT_EQ(r->sortingOrder(), 5);
  helper->SetLayerValue(9);
  EXPECT_EQ(r->sortingOrder(), 9);
}

// Selecting the field clears it; the texture hook sets "_MainTex" of the material its type
// answers, and the base answers none.
TEST_F(UiHelpers, FocusClearsAndTextureHookSetsTheMaterial) {
  auto* root = Canvas();
  auto* o = Child(root, {40, 40}, {0, 0}, "Field");
  o->AddComponent<engine::Image>();
  auto* field = o->AddComponent<engine::InputField>();
  o->AddComponent<mossbay::FocusInputFields>();
  Frames(1);
  field->SetText("old");
  Feed(InputEvent::TouchDown(0, {20, 20}));
  EXPECT_EQ(field->text(), "");

  struct Hook : mossbay::SetTextureScript {
    std::shared_ptr<engine::Material> m = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> GetMaterial(int) override { return m; }
  };
  auto tex = engine::Texture::Create(1, 1);
  auto* hook = SceneObject::Create("Hook")->AddComponent<Hook>();
  hook->SetTexture(tex, 0);
  EXPECT_EQ(hook->m->mainTexture(), tex);
  SceneObject::Create("Base")->AddComponent<mossbay::SetTextureScript>()->SetTexture(tex, 0);
}

}  // namespace
