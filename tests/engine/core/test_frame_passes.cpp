// The per-frame passes: who is called, in which order, when behaviours come and go mid-pass.
#include <gtest/gtest.h>

#include <functional>

#include "recorder.h"
#include "tests/support/engine_fixture.h"

namespace {

using coretest::Journal;
using engine::Behaviour;
using engine::SceneObject;
using Lines = std::vector<std::string>;

// Logs its per-frame hooks; its update may run an action once.
struct Actor : Behaviour {
  std::string label;
  std::function<void()> onUpdate;
  void OnStart() override { Journal().push_back(label + ".start"); }
  void OnUpdate() override {
    Journal().push_back(label + ".update");
    // The action is moved to a local before it runs, which makes it run once and keeps it alive
    // for the length of the call even if the actor goes. The update line above is written first,
    // so it precedes whatever the action logs.
    if (auto fn = std::exchange(onUpdate, nullptr)) fn();
  }
  void OnLateUpdate() override { Journal().push_back(label + ".late"); }
  void OnDisable() override { Journal().push_back(label + ".disable"); }
  void OnDestroy() override { Journal().push_back(label + ".destroy"); }
};

class FramePasses : public testing_support::EngineTest {
 public:
  Actor* Make(const std::string& label) {
    auto* a = SceneObject::Create(label)->AddComponent<Actor>();
    // AddComponent has already run the create and enable hooks by now, but Actor logs neither, so
    // no line appears with an empty label.
    a->label = label;
    return a;
  }
  // Only the update lines, one frame.
  Lines UpdatesOfOneFrame() {
    Journal().clear();
    Frames(1);
    Lines out;
    for (auto& l : Journal()) {
      if (l.ends_with(".update")) out.push_back(l);
    }
    return out;
  }
};

TEST_F(FramePasses, ChangesDuringTheUpdatePass) {
  struct Case {
    const char* name;
    // Gets a, b, c, started and updated once; the journals of the next two frames follow.
    std::function<void(Actor*, Actor*, Actor*)> arrange;
    Lines thisFrame, nextFrame;
  };
  // The two lists show the rule behind the cases: a pass walks the live behaviours in order, one
  // that leaves is passed over, and one that joins goes to the end and is not called in the pass
  // under way.
  std::vector<Case> cases = {
      {"disabled by an earlier one: no update this frame",
       [](Actor* a, Actor*, Actor* c) { a->onUpdate = [c] { c->SetEnabled(false); }; },
       {"a.update", "c.disable", "b.update", "a.late", "b.late"},
       {"a.update", "b.update", "a.late", "b.late"}},
      {"turned off and on by an earlier one: skipped this frame, last from the next",
       [](Actor* a, Actor* b, Actor*) {
         // Switching off gives up b's place and switching on appends it, so it misses the rest of
         // this update pass but still gets its late update, now after c.
         a->onUpdate = [b] {
           b->SetEnabled(false);
           b->SetEnabled(true);
         };
       },
       {"a.update", "b.disable", "c.update", "a.late", "c.late", "b.late"},
       {"a.update", "c.update", "b.update", "a.late", "c.late", "b.late"}},
      {"marked for destruction: lives out its frame",
       [](Actor* a, Actor*, Actor* c) { a->onUpdate = [c] { engine::Destroy(c->sceneObject()); }; },
       {"a.update", "b.update", "c.update", "a.late", "b.late", "c.late", "c.disable", "c.destroy"},
       {"a.update", "b.update", "a.late", "b.late"}},
      {"destroyed at once by an earlier one: never called again",
       [](Actor* a, Actor*, Actor* c) {
         a->onUpdate = [c] { engine::DestroyNow(c->sceneObject()); };
       },
       {"a.update", "c.disable", "c.destroy", "b.update", "a.late", "b.late"},
       {"a.update", "b.update", "a.late", "b.late"}},
      {"a later one destroys an earlier one at once: the rest of the pass goes on",
       [](Actor* a, Actor* b, Actor*) {
         // Here the entry that goes lies behind the current one; if the list closed up at once, c
         // would slide into b's place and be skipped.
         b->onUpdate = [a] { engine::DestroyNow(a->sceneObject()); };
       },
       {"a.update", "b.update", "a.disable", "a.destroy", "c.update", "b.late", "c.late"},
       {"b.update", "c.update", "b.late", "c.late"}},
      {"added by an earlier one: starts and updates from the next frame",
       [](Actor* a, Actor*, Actor*) {
         a->onUpdate = [] {
           // An object made mid-pass gets neither update nor late update this frame; in the next
           // its start runs before any update.
           auto* n = SceneObject::Create("n")->AddComponent<Actor>();
           n->label = "n";
         };
       },
       {"a.update", "b.update", "c.update", "a.late", "b.late", "c.late"},
       {"n.start", "a.update", "b.update", "c.update", "n.update", "a.late", "b.late", "c.late",
        "n.late"}},
  };
  for (auto& c : cases) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* cc = Make("c");
    Frames(1);
    c.arrange(a, b, cc);
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), c.thisFrame) << c.name;
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), c.nextFrame) << c.name;
    // A fresh engine for the next case; otherwise the actors of this one would go on updating and
    // logging. The pointers a, b and cc are dead after this.
    engine::Engine::Shutdown();
    engine::Engine::Init();
  }
}

TEST_F(FramePasses, OrderIsTheOrderBehavioursWentLive) {
  std::vector<Actor*> all;
  for (int i = 0; i < 40; ++i) all.push_back(Make("x" + std::to_string(i)));
  Frames(1);
  // Re-enabled ones go last; enough leave that the list closes its holes.
  all[0]->SetEnabled(false);
  all[0]->SetEnabled(true);
  // 30 actors leave here, so 10 of 40 stay live: x31 to x39, then x0, which went to the end when
  // it was enabled again.
  for (int i = 1; i < 31; ++i) all[i]->SetEnabled(false);
  Lines expected;
  for (int i = 31; i < 40; ++i) expected.push_back("x" + std::to_string(i) + ".update");
  expected.push_back("x0.update");
  EXPECT_EQ(UpdatesOfOneFrame(), expected);
  // After the holes closed, each leaves from its own place.
  all[35]->SetEnabled(false);
  // x2 has been off since before the holes closed, so it has no old place to return to and joins
  // behind x0.
  all[2]->SetEnabled(true);
  std::erase(expected, "x35.update");
  expected.push_back("x2.update");
  EXPECT_EQ(UpdatesOfOneFrame(), expected);
}

// Each type's own override runs, however the behaviour was added.
struct Base : Behaviour {
  void OnUpdate() override { Journal().push_back("base.update"); }
};
struct Derived : Base {
  void OnUpdate() override { Journal().push_back("derived.update"); }
};
// Overrides only the late hook itself; its update must still be found in Base.
struct Inherits : Base {
  void OnLateUpdate() override { Journal().push_back("inherits.late"); }
};
struct Stepper : Behaviour {
  // Two frames make 2/60 = 0.033 s, enough for one step of 0.02 s but not two, hence a single
  // line.
  void OnFixedStep() override { Journal().push_back("stepper.fixed"); }
};

TEST_F(FramePasses, EachTypeRunsItsOwnOverrides) {
  // Lets the second case add Derived by name. That case runs after an engine restart, so the
  // registration has to outlast Shutdown and Init.
  engine::Types::Register<Base>("Base").Base<Behaviour>();
  engine::Types::Register<Derived>("Derived").Base<Base>();
  struct Case {
    const char* name;
    std::function<void(SceneObject*)> add;
    Lines expected;
  };
  std::vector<Case> cases = {
      {"derived by type",
       [](SceneObject* o) { o->AddComponent<Derived>(); },
       {"derived.update", "derived.update"}},
      {"derived by registered name",
       [](SceneObject* o) { o->AddComponent("Derived"); },
       {"derived.update", "derived.update"}},
      {"inherited update, own late update",
       [](SceneObject* o) { o->AddComponent<Inherits>(); },
       {"base.update", "inherits.late", "base.update", "inherits.late"}},
      // 1/60 s frames and 0.02 s steps: the second frame holds the first step.
      {"fixed step only", [](SceneObject* o) { o->AddComponent<Stepper>(); }, {"stepper.fixed"}},
  };
  for (auto& c : cases) {
    c.add(SceneObject::Create("o"));
    Journal().clear();
    Frames(2);
    EXPECT_EQ(Journal(), c.expected) << c.name;
    engine::Engine::Shutdown();
    engine::Engine::Init();
  }
}

}  // namespace
