/*
 * Checks which objects a GameViewInputManager messages during a mouse press, and in what order.
 * Receiver components turn each message into a line of text and push it through g_heard into the
 * fixture's list, which Press joins into one string to compare. Sprite A covers x pixels 40 to 60
 * and B 140 to 160, both around y = 50, while the corner of UI covers 0 to 20.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/physics2d/collider2d.h"
#include "src/interaction/pointer/game_view_input_manager.h"
#include "tests/src/interaction/pointer/pointer_fixture.h"

namespace pointer_test {
namespace {

using mossbay::GameViewInputManager;
using mossbay::TouchEvent;

// Gives every Receiver the running test's list. It is null outside a test, and Any then records
// nothing.
std::vector<std::string>* g_heard = nullptr;

// Notes "<object>:<message>" for every message it gets.
class Receiver : public engine::Behaviour {
 public:
  bool Any(std::string_view message, const engine::MessageArg& arg) {
    if (!g_heard) return false;
    std::string line = sceneObject()->name() + ":" + std::string(message);
    // The suffix names the object under the pointer; it is left off when the message carries no
    // TouchEvent or the event has no such object.
    if (auto* r = std::get_if<engine::Ref<engine::Object>>(&arg)) {
      if (auto* e = dynamic_cast<TouchEvent*>(r->get()); e && e->pointerOnObject.get())
        line += "@" + e->pointerOnObject->name();
    }
    g_heard->push_back(line);
    return true;
  }
};

class InputManager : public PointerTest {
 public:
  void SetUp() override {
    PointerTest::SetUp();
    engine::Types::Register<Receiver>("PointerTestReceiver")
        .Base<engine::Behaviour>()
        .AnyMessage(&Receiver::Any);
    g_heard = &heard;
    Sprite("A", {-5, 0});
    Sprite("B", {5, 0});
    manager = engine::SceneObject::Create("Manager")->AddComponent<GameViewInputManager>();
    Frames(1);
  }
  void TearDown() override {
    // Cleared before the base teardown, so messages sent during it are not recorded.
    g_heard = nullptr;
    PointerTest::TearDown();
  }
  static engine::SceneObject* Sprite(const char* name, engine::Vec2 at) {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition({at, 0});
    o->AddComponent<engine::BoxCollider2D>()->size = engine::Vec2(2);
    o->AddComponent<Receiver>();
    return o;
  }
  // Presses at `from`, holds for `frames` frames of 0.1 s moving to `to`, releases there.
  std::string Press(engine::Vec2 from, engine::Vec2 to, int frames) {
    heard.clear();
    Mouse(from);
    Down();
    Frames(1, 0.1f);
    // The first held frame stays at `from`, so with `frames` = 1 the loop is skipped and `to` is
    // never fed.
    for (int i = 1; i < frames; ++i) {
      Mouse(to);
      Frames(1, 0.1f);
    }
    Up();
    Frames(1, 0.1f);
    std::string out;
    for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
    return out;
  }

  GameViewInputManager* manager = nullptr;
  std::vector<std::string> heard;
};

TEST_F(InputManager, MessagesOfAPress) {
  // Each held frame away from UI gives an OnMove, the release frame none. Three held frames of 0.1
  // s still make a click, six do not. In the drag to B, the object under the pointer hears first,
  // then the pressed one, and no click follows.
  const struct {
    const char* name;
    engine::Vec2 from, to;
    int frames;
    const char* expected;
  } cases[] = {
      {"a quick tap", Px(-5, 0), Px(-5, 0), 3,
       "A:OnDown A:OnMove@A A:OnMove@A A:OnMove@A A:OnClick@A A:OnUp@A"},
      {"held too long for a click", Px(-5, 0), Px(-5, 0), 6,
       "A:OnDown A:OnMove@A A:OnMove@A A:OnMove@A A:OnMove@A A:OnMove@A A:OnMove@A A:OnUp@A"},
      {"pressed on A, released over B", Px(-5, 0), Px(5, 0), 2,
       "A:OnDown A:OnMove@A B:OnMove@B A:OnMove@B B:OnUp@B A:OnUp@B"},
      {"a tap on nothing has no receiver", Px(0, 4), Px(0, 4), 2, ""},
      {"a press on UI", {10, 10}, Px(-5, 0), 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Press(c.from, c.to, c.frames), c.expected) << c.name;
  }
}

TEST_F(InputManager, ReceiverTakesEverything) {
  auto* r = engine::SceneObject::Create("R");
  r->AddComponent<Receiver>();
  manager->messageReceiver = r;
  // On empty ground there is no OnDown, and OnClickNone takes the place of OnClick.
  EXPECT_EQ(Press(Px(0, 4), Px(0, 4), 2), "R:OnMove R:OnMove R:OnClickNone R:OnUp");
  EXPECT_EQ(Press(Px(-5, 0), Px(-5, 0), 1), "R:OnDown R:OnMove@A R:OnClick@A R:OnUp@A");
}

// A release over UI still ends the press: the objects hear their up and nothing stays pressed.
TEST_F(InputManager, ReleaseOverUiEndsThePress) {
  // The second frame is over UI and gives no OnMove, and OnUp names no object under the pointer.
  EXPECT_EQ(Press(Px(-5, 0), {10, 10}, 2), "A:OnDown A:OnMove@A A:OnUp");
  EXPECT_FALSE(manager->isTouchDown());
  EXPECT_EQ(manager->touchEvent(), nullptr);
}

// Without a camera a press is a log line; an object destroyed mid-press is no longer messaged.
TEST_F(InputManager, NoCameraAndDestroyedObject) {
  // Played step by step instead of through Press, because A has to go between press and release.
  Mouse(Px(-5, 0));
  Down();
  Frames(1, 0.1f);
  engine::Destroy(engine::SceneObject::Find("A"));
  Frames(1, 0.1f);
  Up();
  Frames(1, 0.1f);
  EXPECT_FALSE(manager->isTouchDown());

  manager->raycastCamera = nullptr;
  // B lies under this press, so the silence comes from the cleared camera.
  EXPECT_EQ(Press(Px(5, 0), Px(5, 0), 2), "");
  EXPECT_TRUE(Logged("no camera"));
}

}  // namespace
}  // namespace pointer_test
