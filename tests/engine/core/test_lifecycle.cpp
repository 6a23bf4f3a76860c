/*
 * Pins down the order in which behaviour hooks run as objects are added, switched, instantiated,
 * destroyed and shut down with the engine. Recorder components write each hook call into the
 * shared journal, and the order tests compare the whole list, so an extra call fails as surely as
 * a missing one. The "--" and "marked" entries are written by the cases themselves to show what
 * ran before and after a given step. Since the journal outlives the engine, it is cleared wherever
 * earlier calls must not count.
 */
#include <gtest/gtest.h>

#include "engine/core/document.h"
#include "engine/core/frame_hooks.h"
#include "recorder.h"
#include "tests/support/engine_fixture.h"

namespace {

using coretest::Journal;
using coretest::Recorder;
using engine::SceneObject;
using Lines = std::vector<std::string>;

class Lifecycle : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::Describe();
    Journal().clear();
  }
  Recorder* Add(SceneObject* o, const std::string& label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
};

// Hook orders for the main ways objects come and go.
TEST_F(Lifecycle, HookOrders) {
  struct Case {
    const char* name;
    std::function<void(Lifecycle&)> run;
    Lines expected;
  };
  std::vector<Case> cases = {
      {"add on an active object: create, enable at once; start next frame",
       [](Lifecycle& t) {
         auto* o = SceneObject::Create("a");
         o->AddComponent<Recorder>();
         Journal().push_back("--");
         t.Frames(1);
       },
       {"a.create", "a.enable", "--", "a.start", "a.update"}},
      {"add on an inactive object waits until it first becomes active",
       [](Lifecycle&) {
         auto* o = SceneObject::Create("a");
         o->SetActive(false);
         o->AddComponent<Recorder>();
         Journal().push_back("--");
         o->SetActive(true);
       },
       {"--", "a.create", "a.enable"}},
      {"toggle active: disable then enable, no second create or start",
       [](Lifecycle& t) {
         auto* o = SceneObject::Create("a");
         o->AddComponent<Recorder>();
         t.Frames(1);
         Journal().clear();
         o->SetActive(false);
         o->SetActive(true);
         t.Frames(1);
       },
       {"a.disable", "a.enable", "a.update"}},
      {"disabling a behaviour stops its updates; its start waits for enable",
       [](Lifecycle& t) {
         auto* o = SceneObject::Create("a");
         auto* r = o->AddComponent<Recorder>();
         // Switched off before its first frame, so start is still owed and comes in the first
         // frame after it is enabled.
         r->SetEnabled(false);
         t.Frames(1);
         Journal().push_back("--");
         r->SetEnabled(true);
         t.Frames(1);
       },
       {"a.create", "a.enable", "a.disable", "--", "a.enable", "a.start", "a.update"}},
      {"destroy a subtree: every disable, then every destroy, parents first",
       [](Lifecycle& t) {
         auto* p = SceneObject::Create("p");
         auto* c = SceneObject::Create("c");
         c->transform()->SetParent(p->transform());
         p->AddComponent<Recorder>();
         c->AddComponent<Recorder>();
         t.Frames(1);
         Journal().clear();
         engine::Destroy(p);
         Journal().push_back("marked");
         t.Frames(1);
       },
       // Marked objects live out their frame; the hooks run at its end.
       {"marked", "p.update", "c.update", "p.disable", "c.disable", "p.destroy", "c.destroy"}},
      {"a never-activated component gets no destroy hook",
       [](Lifecycle&) {
         auto* o = SceneObject::Create("a");
         o->SetActive(false);
         o->AddComponent<Recorder>();
         // Create never ran for this component, so there is nothing for destroy to answer and the
         // journal stays empty.
         engine::DestroyNow(o);
       },
       {}},
  };
  for (auto& c : cases) {
    Journal().clear();
    c.run(*this);
    EXPECT_EQ(Journal(), c.expected) << c.name;
    // Shutdown itself logs quit, disable and destroy lines for what the case left behind, which is
    // why the journal is cleared again after the restart.
    engine::Engine::Shutdown();
    engine::Engine::Init();
    Journal().clear();
  }
}

TEST_F(Lifecycle, InstantiateCreatesTreeBeforeHooks) {
  // Creation hooks run once the whole tree exists, parents first, components in order.
  const char* doc = R"({"objects": [
    {"id": 1, "name": "root", "components": [{"type": "Recorder", "fields": {"label": "r1"}},
                                             {"type": "Recorder", "fields": {"label": "r2"}}]},
    {"id": 2, "name": "kid", "parent": 1, "components": [{"type": "Recorder"}]}]})";
  std::string error;
  auto t = engine::Template::Parse(doc, "tree.template", nullptr, &error);
  ASSERT_TRUE(t) << error;
  SceneObject* root = engine::Instantiate(*t);
  ASSERT_NE(root, nullptr);
  // The labels r1 and r2 already show in the create lines, so fields are filled in before any hook
  // runs; the kid has no label and goes by its name.
  EXPECT_EQ(Journal(), (Lines{"r1.create", "r1.enable", "r2.create", "r2.enable", "kid.create",
                              "kid.enable"}));
  Journal().clear();
  Frames(1);
  // All starts come before the first update, also across parent and child.
  EXPECT_EQ(Journal(), (Lines{"r1.start", "r2.start", "kid.start", "r1.update", "r2.update",
                              "kid.update"}));
}

TEST_F(Lifecycle, HookFailureIsLoggedAndFrameGoesOn) {
  struct Thrower : engine::Behaviour {
    void OnUpdate() override { throw std::runtime_error("boom"); }
  };
  // Made before the good object, so its throw comes first in the pass and would cut off the
  // other's update if it got out.
  auto* o = SceneObject::Create("bad");
  o->AddComponent<Thrower>();
  auto* good = SceneObject::Create("good");
  good->AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(Logged("OnUpdate failed on \"bad\": boom"));
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "good.update"), 2);
}

TEST_F(Lifecycle, ShutdownOrder) {
  auto* o = SceneObject::Create("a");
  o->AddComponent<Recorder>();
  auto* k = SceneObject::Create("k");
  k->AddComponent<Recorder>();
  k->KeepAcrossLoads();
  Frames(1);
  Journal().clear();
  int saved = 0;
  // Notes how long the journal is when this hook runs: 6 means all the quit, disable and destroy
  // lines were already in it.
  auto hook = engine::FrameHooks::Add(engine::FramePhase::Shutdown, [&] {
    saved = static_cast<int>(Journal().size());
  });
  engine::Engine::Shutdown();
  // The hook refers to a local of this test, so it must not stay registered.
  engine::FrameHooks::Remove(hook);
  // Every quit comes before the first disable; then each object is taken down whole, the kept one
  // last.
  EXPECT_EQ(Journal(), (Lines{"a.quit", "k.quit", "a.disable", "a.destroy", "k.disable",
                              "k.destroy"}));
  EXPECT_EQ(saved, 6);  // the store saves after every object is gone
  engine::Engine::Init();
}

}  // namespace
