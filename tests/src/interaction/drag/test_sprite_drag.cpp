/*
 * Plays touch gestures on a small 2D scene and checks how a dragged sprite lifts, follows, lands
 * and goes home. Each gesture is a touch event fed to the input followed by some frames, in which
 * the drag component moves its target and sends messages. A recorder on each sprite turns those
 * messages into lines of one shared log, which the tests clear just before the step they care
 * about. A drag starts a frame after the press, so the tests press, move in place, and then look.
 * The pointer is followed with a lag, so a test that needs the card at a spot runs many frames
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "src/interaction/drag/sprite_drag.h"
#include "tests/src/interaction/pointer/pointer_fixture.h"

namespace pointer_test {
namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using mossbay::DragBackEffect;
using mossbay::SpriteDrag;

// The log of the running test, or null between tests. It points into the fixture, so it must be
// cleared before the fixture goes.
std::vector<std::string>* g_heard = nullptr;

class Heard : public engine::Behaviour {
 public:
  // Takes messages of any name and writes "object:message", then "[n]" for a collider list of n
  // entries or "(name)" for another live object. With no log set it returns false and records
  // nothing.
  bool Any(std::string_view message, const engine::MessageArg& arg) {
    if (!g_heard) return false;
    std::string line = sceneObject()->name() + ":" + std::string(message);
    // An argument of another type, or a reference whose object is gone, adds nothing, so the line
    // ends at the message name, as in "Card:OnHoverOut".
    if (auto* r = std::get_if<engine::Ref<engine::Object>>(&arg); r && r->get()) {
      if (auto* list = dynamic_cast<mossbay::Collider2DList*>(r->get()))
        line += "[" + std::to_string(list->colliders.size()) + "]";
      else
        line += "(" + r->get()->name() + ")";
    }
    g_heard->push_back(line);
    return true;
  }
};

// A card at (-5, 0) dragged onto a slot at (5, 0).
class SpriteDragTest : public PointerTest {
 public:
  void SetUp() override {
    PointerTest::SetUp();
    engine::Types::Register<Heard>("DragTestHeard")
        .Base<engine::Behaviour>()
        .AnyMessage(&Heard::Any);
    mossbay::RegisterDragTypes();
    g_heard = &heard;
    card = Sprite("Card", {-5, 0});
    drag = card->AddComponent<SpriteDrag>();
    drag->dragOffsetZ = -1;
    drag->dragChangeOrder = 10;
    drag->dragSortLayerName = "Top";
    Sprite("Slot", {5, 0});
    Frames(1);
  }
  void TearDown() override {
    g_heard = nullptr;
    PointerTest::TearDown();
  }
  // The collider is 2 x 2 about the position, so the slot at (5, 0) spans x 4 to 6 and y -1 to 1.
  // The sorting order starts at 1, not 0, so that a restored order differs from a zeroed one.
  static engine::SceneObject* Sprite(const char* name, Vec2 at) {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition({at, 0});
    o->AddComponent<engine::BoxCollider2D>()->size = Vec2(2);
    o->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(1);
    o->AddComponent<Heard>();
    return o;
  }
  // Feeds one event, then runs the frames; with more than one, the later frames see the finger
  // resting where the event left it.
  void Step(const InputEvent& e, int frames = 1) {
    engine::Input::Feed(e);
    Frames(frames);
  }
  engine::SpriteRenderer* Renderer() { return card->GetComponent<engine::SpriteRenderer>(); }
  Vec3 At() { return card->transform()->position(); }

  engine::SceneObject* card = nullptr;
  SpriteDrag* drag = nullptr;
  std::vector<std::string> heard;
};

// A press lifts the card from the next frame on; it lags, then sticks to the pointer; the
// release puts it down where it is with its sorting back.
TEST_F(SpriteDragTest, PressLiftFollowAndPutDown) {
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  EXPECT_FALSE(drag->isDragging());
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  EXPECT_TRUE(drag->isDragging());
  EXPECT_FLOAT_EQ(At().z, -1);
  EXPECT_EQ(Renderer()->sortingOrder(), 11);
  EXPECT_EQ(Renderer()->sortingLayerName(), "Top");
  // The follow factor grows by 0.01 a frame: 0.31 here, 0.32 in the next frame, which covers 5 x
  // 0.32 = 1.6 of the 5 units. About 68 frames more bring it to 1, so the 80 below are enough.
  EXPECT_NEAR(drag->dragMoveDamp(), 0.31f, 1e-5f);

  Step(InputEvent::TouchMove(0, Px(0, 0)));
  EXPECT_NEAR(At().x, -5 + 5 * 0.32f, 1e-3f);  // lags behind the pointer
  Frames(80);
  EXPECT_NEAR(At().x, 0, 1e-3f);
  EXPECT_NEAR(drag->dragMoveDamp(), 1, 0.011f);

  Step(InputEvent::TouchUp(0, Px(0, 0)));
  EXPECT_FALSE(drag->isDragging());
  EXPECT_NEAR(At().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(At().z, 0);
  EXPECT_EQ(Renderer()->sortingOrder(), 1);
  EXPECT_EQ(Renderer()->sortingLayerName(), "Default");
}

// Hover while over the slot, hover-out elsewhere, and a drop on release: the slot gets the card,
// the card the colliders found; with the own collider first nothing else hears.
TEST_F(SpriteDragTest, HoverAndDropMessages) {
  drag->sendHoverEvent = true;
  drag->isDragOriginPoint = true;
  drag->triggerType = mossbay::TriggerType::Circle;
  drag->triggerRadius = 0.2f;
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  heard.clear();
  // This spot is clear of the slot, and 150 frames let the card catch up, so the last line heard
  // describes the card at rest.
  Step(InputEvent::TouchMove(0, Px(-2, 4)), 150);
  EXPECT_EQ(heard.back(), "Card:OnHover[1]");  // only its own collider
  heard.clear();
  Step(InputEvent::TouchMove(0, Px(-2, 4)));
  drag->dropIgnoreBottom = false;
  Step(InputEvent::TouchMove(0, Px(5, 0)), 150);
  heard.clear();
  Step(InputEvent::TouchUp(0, Px(5, 0)));
  // The card's list holds two colliders, its own and the slot's.
  EXPECT_EQ(heard, (std::vector<std::string>{"Slot:OnDrop(Card)", "Card:OnDrop[2]"}));

  // No collider lies near this point, so the trigger finds nothing even though the card itself
  // still rests on the slot.
  drag->triggerPos = engine::SceneObject::Create("Far")->transform();
  drag->triggerPos->SetPosition({0, 4.5f, 0});
  Step(InputEvent::TouchDown(0, Px(5, 0)));
  heard.clear();
  Step(InputEvent::TouchMove(0, Px(5, 0)));
  EXPECT_EQ(heard, (std::vector<std::string>{"Card:OnHoverOut"}));
}

// The trigger area's shapes: a point, a circle, and a rectangle turned with its transform.
TEST_F(SpriteDragTest, TriggerShapes) {
  drag->sendHoverEvent = true;
  drag->triggerPos = engine::SceneObject::Create("Trigger")->transform();
  // The gap to the slot is 4 - 3.4 = 0.6, which a radius of 0.5 misses and 0.7 crosses. A square
  // with that centre reaches 1.41 times as far along x when turned by 45 degrees, so the two Range
  // cases need a half side between about 0.43 and 0.6.
  drag->triggerPos->SetPosition({3.4f, 0, 0});  // the slot spans x 4 to 6
  const struct {
    mossbay::TriggerType type;
    float radius, turn;
    bool hits;
  } cases[] = {
      {mossbay::TriggerType::Point, 0, 0, false},    {mossbay::TriggerType::Circle, 0.5f, 0, false},
      {mossbay::TriggerType::Circle, 0.7f, 0, true}, {mossbay::TriggerType::Range, 0, 0, false},
      {mossbay::TriggerType::Range, 0, 45, true},  // its corners now lie on the x axis
  };
  for (const auto& c : cases) {
    drag->triggerType = c.type;
    drag->triggerRadius = c.radius;
    drag->triggerPos->SetLocalEulerAngles({0, 0, c.turn});
    Step(InputEvent::TouchDown(0, Px(-5, 0)));
    heard.clear();
    Step(InputEvent::TouchMove(0, Px(-5, 0)));
    // Searches the whole log, as the card may be sent lines of its own besides the slot's.
    const bool slot = std::find(heard.begin(), heard.end(), "Slot:OnHover(Card)") != heard.end();
    EXPECT_EQ(slot, c.hits) << static_cast<int>(c.type) << " " << c.radius << " " << c.turn;
    Step(InputEvent::TouchUp(0, Px(-5, 0)));
  }
}

// A separate target destroyed mid-drag ends the drag quietly.
TEST_F(SpriteDragTest, TargetDestroyedMidDrag) {
  auto* other = Sprite("Other", {0, 4});
  // The press still lands on the card's collider, but the object being moved is now the other
  // sprite.
  drag->dragTarget = other->transform();
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  EXPECT_TRUE(drag->isDragging());
  engine::Destroy(other);
  Step(InputEvent::TouchMove(0, Px(0, 0)), 3);
  Step(InputEvent::TouchUp(0, Px(0, 0)));
  EXPECT_FALSE(drag->isDragging());
}

// What a release does with each return effect, a few frames and a whole tween later.
TEST_F(SpriteDragTest, ReturnEffects) {
  drag->releaseAutoBack = true;
  drag->backDuring = 0.5f;
  const struct {
    DragBackEffect effect;
    // The first two are read right after the release and do not apply to Destroy, whose card is
    // already gone by then.
    bool homeAtOnce, enabledMeanwhile, destroyed;
  } cases[] = {
      {DragBackEffect::None, true, true, false},
      {DragBackEffect::Immediately, true, true, false},
      {DragBackEffect::TweenPosition, false, false, false},
      {DragBackEffect::TweenScale, true, false, false},
      {DragBackEffect::ScaleDestroy, false, false, true},
      {DragBackEffect::Destroy, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.effect));
    card->transform()->SetPosition({-5, 0, 0});
    // Tells whether the card still exists after an effect destroys it, when the plain pointer must
    // no longer be used.
    const engine::Ref<engine::SceneObject> held(card);
    drag->backEffect = c.effect;
    int ends = 0, backs = 0;
    // The handlers hold this pass's counters by reference, so those of the pass before must go
    // before another drag ends.
    drag->OnEndDragAction.Clear();
    drag->OnEndDragAction.Subscribe([&](SpriteDrag*) { ++ends; });
    drag->OnTweenBackAction.Subscribe([&](SpriteDrag*) { ++backs; });
    Step(InputEvent::TouchDown(0, Px(-5, 0)));
    Step(InputEvent::TouchMove(0, Px(-5, 0)));
    // Long enough for the card to reach x = 0, so that standing at -5 after the release can only
    // mean it was sent home.
    Step(InputEvent::TouchMove(0, Px(0, 0)), 100);
    Step(InputEvent::TouchUp(0, Px(0, 0)));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(backs, 0);
    if (c.effect == DragBackEffect::Destroy) {
      EXPECT_FALSE(held.live());  // removed at the end of the release's frame
    } else {
      EXPECT_EQ(At().x == -5, c.homeAtOnce);
      EXPECT_EQ(drag->enabled(), c.enabledMeanwhile);
    }
    Frames(60);
    // The three tweening effects report once, ScaleDestroy among them although its card is then
    // destroyed.
    EXPECT_EQ(backs, c.effect == DragBackEffect::None || c.effect == DragBackEffect::Immediately ||
                             c.effect == DragBackEffect::Destroy
                         ? 0
                         : 1);
    if (c.destroyed) {
      EXPECT_FALSE(held.live());
      // The next case needs a new card. The default backDuring will do, since the case after
      // ScaleDestroy is Destroy, which runs no tween; a tweening case placed there would have to
      // set it again.
      card = Sprite("Card", {-5, 0});
      drag = card->AddComponent<SpriteDrag>();
      drag->releaseAutoBack = true;
      Frames(1);
      continue;
    }
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(drag->canDrag());
    EXPECT_NEAR(At().x, -5, 1e-3f);
    EXPECT_NEAR(card->transform()->localScale().x, 1, 1e-3f);
    EXPECT_EQ(Renderer()->sortingOrder(), 1);
    drag->OnTweenBackAction.Clear();
  }
}

// A scale of 0 comes back; an abandoned drag does not stack its lift; a second finger does not
// swallow the release; no camera is a log line.
TEST_F(SpriteDragTest, BadInputAndFaults) {
  // A factor of 0 cannot be divided out again, so coming back to 1 depends on the starting scale
  // having been kept.
  drag->dragChangeScale = 0;
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)), 30);
  EXPECT_NEAR(card->transform()->localScale().x, 0, 1e-3f);
  Step(InputEvent::TouchUp(0, Px(-5, 0)), 30);
  EXPECT_NEAR(card->transform()->localScale().x, 1, 1e-3f);
  drag->dragChangeScale = 1;

  // Dragging is switched off before each release, so the card is never put down. Lifts that added
  // up would give z -2 and -3 in the later rounds.
  for (int i = 0; i < 3; ++i) {
    Step(InputEvent::TouchDown(0, Px(-5, 0)));
    Step(InputEvent::TouchMove(0, Px(-5, 0)));
    drag->SetCanDrag(false);
    Step(InputEvent::TouchUp(0, Px(-5, 0)));
    EXPECT_FLOAT_EQ(At().z, -1);  // left lifted where it is
  }
  // One finished drag must restore the values from before the first abandoned lift, not the lifted
  // ones it started from.
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  Step(InputEvent::TouchUp(0, Px(-5, 0)));
  EXPECT_FLOAT_EQ(At().z, 0);
  EXPECT_EQ(Renderer()->sortingOrder(), 1);

  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  // The second finger lands on empty space and is still down when the first one lifts.
  Step(InputEvent::TouchDown(1, Px(5, 4)));
  Step(InputEvent::TouchUp(0, Px(-5, 0)));
  EXPECT_FALSE(drag->isDragging());
  EXPECT_FLOAT_EQ(At().z, 0);
  Step(InputEvent::TouchUp(1, Px(5, 4)));

  // This flag is shared state reached by reference. Left set, it would also block the drag below
  // and hide the camera check.
  mossbay::InputTool::isOnUI() = true;
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  EXPECT_FALSE(drag->isDragging());
  Step(InputEvent::TouchUp(0, Px(-5, 0)));
  mossbay::InputTool::isOnUI() = false;

  // Takes away both the tagged camera and the component's own reference, as either could serve the
  // drag.
  camera->sceneObject()->SetTag("Untagged");
  drag->rayCastCamera = nullptr;
  Step(InputEvent::TouchDown(0, Px(-5, 0)));
  Step(InputEvent::TouchMove(0, Px(-5, 0)));
  EXPECT_FALSE(drag->isDragging());
  EXPECT_TRUE(Logged("no camera"));
}

}  // namespace
}  // namespace pointer_test
