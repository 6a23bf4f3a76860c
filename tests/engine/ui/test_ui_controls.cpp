/*
 * Drives buttons, toggles, scroll views and input fields with scripted touches and text, and
 * checks what the widgets report back. The base fixture puts an event system and a canvas with a
 * ray caster on a 200 x 100 screen. Tests add widgets to that canvas, queue input through Feed and
 * read the widgets' state after the frame that Feed runs, so a press and its release take separate
 * calls. The scroll view tests extend the fixture with a ready-made list and use the same input
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::SceneObject;
using engine::Vec2;
using ui_test::Element;
using ui_test::Solid;
using ui_test::Ui;

class UiControls : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::Input::Install();
    engine::Screen::SetSize(200, 100);
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = ui_test::OverlayCanvas();
    canvas->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    root = canvas->sceneObject();
  }
  // Queues the whole list before running one frame, so events passed together are handled in the
  // same frame and results can be checked as soon as this returns.
  void Feed(std::vector<InputEvent> events) {
    for (auto& e : events) engine::Input::Feed(e);
    Frames(1);
  }
  void Tap(Vec2 p) {
    Feed({InputEvent::TouchDown(0, p)});
    Feed({InputEvent::TouchUp(0, p)});
  }
  // Presses at `from`, moves in `steps` frames to `to`, releases there.
  void Drag(Vec2 from, Vec2 to, int steps) {
    Feed({InputEvent::TouchDown(0, from)});
    // Starts at 1 because the press already covers `from`; the cast keeps the division in floats.
    // From 30 to 0 in 3 steps the finger visits 20, 10 and 0. With `steps` at 0 it is simply
    // released at `to`.
    for (int i = 1; i <= steps; ++i)
      Feed({InputEvent::TouchMove(0, from + (to - from) * (float(i) / steps))});
    Feed({InputEvent::TouchUp(0, to)});
  }
  engine::Button* MakeButton(SceneObject* parent, Vec2 at, Vec2 size = {40, 40}) {
    auto* img = Solid(parent, {1, 1, 1, 1}, {0, 0}, {0, 0}, size, at);
    return img->sceneObject()->AddComponent<engine::Button>();
  }

  engine::Canvas* canvas = nullptr;
  SceneObject* root = nullptr;
};

// A click counts only when released over the button while it and its groups are interactable.
TEST_F(UiControls, ButtonClicks) {
  struct Case {
    const char* name;
    void (*prepare)(engine::Button*);
    Vec2 release;
    int clicks;
  } cases[] = {
      {"tap", [](engine::Button*) {}, {20, 20}, 1},
      {"released outside", [](engine::Button*) {}, {150, 80}, 0},
      {"not interactable", [](engine::Button* b) { b->SetInteractable(false); }, {20, 20}, 0},
      {"in a group that is not interactable",
       [](engine::Button* b) {
         b->transform()->parent()->sceneObject()->AddComponent<engine::AlphaGroup>()->interactable =
             false;
       },
       {20, 20},
       0},
      {"disabled", [](engine::Button* b) { b->SetEnabled(false); }, {20, 20}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A parent per case: the alpha group that one case adds to it goes away with the button and
    // cannot affect the next case.
    auto* holder = Element(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* button = MakeButton(holder, {0, 0});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    c.prepare(button);
    Feed({InputEvent::TouchDown(0, {20, 20})});
    Feed({InputEvent::TouchUp(0, c.release)});
    EXPECT_EQ(clicks, c.clicks);
    // Has to happen inside the iteration: the listener refers to `clicks`, which ends with this
    // pass, and a leftover button would still lie under {20, 20}.
    engine::DestroyNow(holder);
  }
}

// The target graphic's tint follows the state: pressed while held inside, selected after the
// release until a press elsewhere, disabled when not interactable.
TEST_F(UiControls, ButtonTintFollowsItsState) {
  auto* button = MakeButton(root, {0, 0});
  auto* graphic = button->targetGraphic.get();
  ASSERT_TRUE(graphic);
  Feed({InputEvent::TouchDown(0, {20, 20})});
  EXPECT_EQ(button->state(), engine::SelectionState::Pressed);
  EXPECT_EQ(graphic->tint(), button->pressedColor);
  Feed({InputEvent::TouchUp(0, {20, 20})});
  EXPECT_EQ(button->state(), engine::SelectionState::Selected);
  EXPECT_EQ(graphic->tint(), button->selectedColor);
  // A press on empty space takes the selection away, so the tint returns to normal without the
  // button being touched.
  Tap({150, 80});
  EXPECT_EQ(graphic->tint(), button->normalColor);
  button->SetInteractable(false);
  EXPECT_EQ(graphic->tint(), button->disabledColor);
}

// A group keeps exactly one toggle on unless it allows switching off; listeners hear changes,
// the check mark shows only while on.
TEST_F(UiControls, ToggleGroups) {
  auto* group = root->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) {
    auto* img = Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {40, 40}, {50.f * i, 0});
    auto* check = Solid(img->sceneObject(), {0, 0, 0, 1}, {0, 0}, {1, 1}, {0, 0});
    // The mark covers the whole toggle, so as a ray target it would be hit in front of the
    // toggle's own image.
    check->SetRaycastTarget(false);
    auto* t = img->sceneObject()->AddComponent<engine::Toggle>();
    t->graphic = check;
    t->SetGroup(group);
    // `i` is copied because the loop changes it, while `heard` is shared, which keeps the order
    // across toggles: "0-" before "1+" means the old toggle reports off before the new one reports
    // on.
    t->onValueChanged.AddListener(
        [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Frames(1);  // the group's start turns the first one on
  EXPECT_TRUE(toggles[0]->isOn());
  Tap({70, 20});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(toggles[0]->graphic->tint().a, 0);
  EXPECT_EQ(toggles[1]->graphic->tint().a, 1);
  Tap({70, 20});  // the one that is on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  group->allowSwitchOff = true;
  Tap({70, 20});
  EXPECT_FALSE(group->AnyTogglesOn());
  toggles[2]->SetIsOn(true, false);  // quietly
  // There is no entry for the tap that changed nothing, and no "2+", because the second argument
  // of the call above keeps the listener from running.
  EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "1+", "1-"}));
  EXPECT_EQ(group->ActiveToggles(), std::vector<engine::Toggle*>{toggles[2]});
}

// A horizontal list: a 100 x 50 view at the lower left holding 300 x 50 of content.
class ScrollViews : public UiControls {
 public:
  void SetUp() override {
    UiControls::SetUp();
    auto* viewImg = Solid(root, {0.2f, 0.2f, 0.2f, 1}, {0, 0}, {0, 0}, {100, 50}, {0, 0});
    view = viewImg->sceneObject()->AddComponent<engine::ScrollView>();
    viewImg->sceneObject()->AddComponent<engine::RectMask>();
    // The content is as high as the view and 300 wide from its left edge, so x() runs from 0 at
    // the start of the list to 100 - 300 = -200 at the far end.
    auto* contentObj = Element(viewImg->sceneObject(), {0, 0}, {0, 1}, {0, 0.5f}, {300, 0});
    view->content = Ui(contentObj);
    view->vertical = false;
  }
  float x() const { return view->content->anchoredPosition().x; }
  engine::ScrollView* view = nullptr;
};

TEST_F(ScrollViews, DragMovesTheContentAndInertiaCarriesOn) {
  Feed({InputEvent::TouchDown(0, {80, 25})});
  for (float to : {65.f, 50.f, 35.f, 20.f}) Feed({InputEvent::TouchMove(0, {to, 25})});
  // The drag began past the 10-pixel threshold at 65; the content follows from there.
  EXPECT_NEAR(x(), -45, 0.01f);
  Feed({InputEvent::TouchUp(0, {20, 25})});
  const float released = x();
  EXPECT_LT(view->velocity().x, 0);
  Frames(10);
  EXPECT_LT(x(), released);
  // Velocity is negative while the content moves left, so a larger value later means a slower
  // list.
  const float speed = view->velocity().x;
  Frames(10);
  EXPECT_GT(view->velocity().x, speed);  // slowing down
  Frames(600);
  EXPECT_EQ(view->velocity().x, 0);
  EXPECT_NEAR(x(), -200, 0.5f);  // inertia ran into the far edge and sprang back
}

// Both cases pull right while the content is already at its left end, so the whole drag goes past
// the edge. They share one view, so each has to leave the content back at 0 for the next.
TEST_F(ScrollViews, ElasticStretchesAndSpringsBackClampedStops) {
  struct Case {
    engine::MovementType type;
    bool stretches;
  } cases[] = {{engine::MovementType::Elastic, true}, {engine::MovementType::Clamped, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    view->movementType = c.type;
    // With inertia off, a return to 0 after the release comes from the elastic spring and not from
    // leftover speed.
    view->inertia = false;
    Feed({InputEvent::TouchDown(0, {20, 25})});
    // The drag begins at 40, so the finger goes 80 - 40 = 40 pixels further, and an elastic edge
    // lets the content follow only part of that.
    for (float to : {40.f, 60.f, 80.f}) Feed({InputEvent::TouchMove(0, {to, 25})});
    if (c.stretches) {
      EXPECT_GT(x(), 0);
      EXPECT_LT(x(), 40);  // less than the finger's 60 - 20 past the start
    } else {
      EXPECT_EQ(x(), 0);
    }
    Feed({InputEvent::TouchUp(0, {80, 25})});
    Frames(60);
    EXPECT_NEAR(x(), 0, 0.5f);
  }
}

TEST_F(ScrollViews, ScrollbarFollowsMovesAndHides) {
  auto* barImg = Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {100, 10}, {0, 60});
  auto* handle = Solid(barImg->sceneObject(), {0, 0, 0, 1}, {0, 0}, {0, 1}, {0, 0});
  auto* bar = barImg->sceneObject()->AddComponent<engine::Scrollbar>();
  bar->handleRect = Ui(handle->sceneObject());
  view->horizontalScrollbar = bar;
  view->horizontalScrollbarVisibility = engine::ScrollbarVisibility::AutoHide;
  // The bar was assigned to a view that was already enabled; switching it off and on takes it
  // through enabling again with the bar in place.
  view->SetEnabled(false);
  view->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(bar->sceneObject()->activeSelf());
  EXPECT_NEAR(bar->size(), 1.f / 3, 1e-4f);
  EXPECT_EQ(bar->value(), 0);
  // View and bar have to agree at once, with no frame between. Normalized 1 is the far end, -200,
  // and moves the bar to 1; a bar value of 0.5 puts the content halfway, at -100.
  view->SetNormalizedPosition({1, 0});
  EXPECT_NEAR(x(), -200, 0.01f);
  EXPECT_NEAR(bar->value(), 1, 1e-4f);
  bar->SetValue(0.5f);
  EXPECT_NEAR(x(), -100, 0.01f);
  // 80 fits into the view's 100, so nothing is left to scroll and the next frame hides the bar.
  view->content->SetSizeDelta({80, 0});
  Frames(1);
  EXPECT_FALSE(bar->sceneObject()->activeSelf());
}

// A drag that starts on a button inside the view scrolls and clicks nothing; a tap clicks.
TEST_F(ScrollViews, ButtonsInsideScroll) {
  auto* button = MakeButton(view->content->sceneObject(), {10, 5});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Drag({30, 25}, {0, 25}, 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_LT(x(), -10);
  // Without these two lines the drag's inertia and offset would leave the button somewhere other
  // than under the tap.
  view->StopMovement();
  view->content->SetAnchoredPosition({0, 0});
  Tap({30, 25});
  EXPECT_EQ(clicks, 1);
}

// Text typed through the input script reaches the focused field: characters up to the limit,
// "\b" erasing one (a whole multi-byte character), "\n" ending the edit.
TEST_F(UiControls, InputFieldTakesTypedText) {
  auto* img = Solid(root, {1, 1, 1, 1}, {0, 0}, {0, 0}, {100, 30}, {0, 0});
  auto* textObj = Element(img->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* label = textObj->AddComponent<engine::UiText>();
  auto* hint = Solid(img->sceneObject(), {1, 1, 1, 0.5f}, {0, 0}, {1, 1}, {0, 0});
  hint->SetRaycastTarget(false);
  auto* field = img->sceneObject()->AddComponent<engine::InputField>();
  field->textComponent = label;
  field->placeholder = hint;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  Feed({InputEvent::Text("ignored")});
  EXPECT_EQ(field->text(), "");
  Tap({20, 15});
  EXPECT_TRUE(field->isFocused());
  std::string error;
  // Feed ran one frame and Tap two, so the entries for frames 4, 5 and 6 arrive one by one in the
  // single frames below; a frame added above would shift them. The string is raw, so its backslash
  // escapes are left for the JSON parser.
  ASSERT_TRUE(engine::Input::LoadScript(
      R"([{"frame": 4, "type": "text", "text": "h\u00e9ll\u00e9"},
          {"frame": 5, "type": "text", "text": "\b!"},
          {"frame": 6, "type": "text", "text": "\n"}])",
      &error))
      << error;
  Frames(1);
  EXPECT_EQ(field->text(), "h\xc3\xa9ll\xc3\xa9");
  EXPECT_FALSE(hint->enabled());
  // The erase removes both bytes, c3 a9, of the last letter before "!" is added.
  Frames(1);
  EXPECT_EQ(field->text(), "h\xc3\xa9ll!");
  EXPECT_EQ(label->text(), field->text());
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"h\xc3\xa9ll!"});

  // The limit counts characters, not bytes: the three that fit take four bytes, and the rest is
  // dropped.
  field->characterLimit = 3;
  field->SetText("");
  EXPECT_TRUE(hint->enabled());
  // The newline ended the edit, so the field needs focus again before it takes text.
  field->ActivateInputField();
  Feed({InputEvent::Text("h\xc3\xa9llo")});
  EXPECT_EQ(field->text(), "h\xc3\xa9l");
  field->onEndEdit.RemoveAllListeners();  // `ended` goes before the field does
}

}  // namespace
