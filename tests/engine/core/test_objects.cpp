/*
 * Exercises the scene layer through a running engine: destruction, lookups, transform maths,
 * activation, named messages and component rules. A test builds a few named objects, acts on them,
 * then checks the result at once or after stepping time with Frames. Recorder components are the
 * probes, counting messages in hits and writing events to the shared Journal, while refusals are
 * read back from the captured log through Logged.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/message.h"
#include "engine/core/scene.h"
#include "recorder.h"
#include "tests/support/engine_fixture.h"

namespace {

using coretest::Recorder;
using engine::SceneObject;
using engine::Vec3;

class Objects : public testing_support::EngineTest {
 public:
  void SetUp() override {
    // The engine's own set-up comes first, and Recorder is described before a test body adds one.
    EngineTest::SetUp();
    Recorder::Describe();
  }
};

// Compares each component with a tolerance of 1e-4, since a rotation by 90 degrees leaves small
// float errors that exact equality would reject.
bool Near(Vec3 a, Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(Objects, DeferredDestructionKeepsHandlesUntilFrameEnd) {
  auto* o = SceneObject::Create("doomed");
  auto* r = o->AddComponent<Recorder>();
  // The Refs are taken while both objects are alive, because after the frame ends o and r may no
  // longer be dereferenced and only a Ref can still be asked.
  engine::Ref<SceneObject> ref(o);
  engine::Ref<Recorder> rref(r);
  engine::Destroy(o);
  EXPECT_TRUE(ref.live());
  EXPECT_EQ(SceneObject::Find("doomed"), nullptr) << "lookups skip marked objects";
  EXPECT_EQ(engine::FindFirstOfType<Recorder>(), nullptr);
  // The frame's end carries out the destruction and takes the component along with its object.
  Frames(1);
  EXPECT_FALSE(ref.live());
  EXPECT_FALSE(rref.live());
}

TEST_F(Objects, TimedDestroyAndComponentDestroy) {
  auto* o = SceneObject::Create("later");
  engine::Ref<SceneObject> ref(o);
  // With frames of 0.1 s the object is still usable at 0.2 s; the third frame reaches 0.3 s, past
  // the 0.25 s delay, and it is gone when that frame is over.
  engine::Destroy(o, 0.25f);
  Frames(2, 0.1f);
  EXPECT_TRUE(ref.usable());
  Frames(1, 0.1f);
  EXPECT_FALSE(ref.live());

  auto* p = SceneObject::Create("p");
  auto* r = p->AddComponent<Recorder>();
  engine::Ref<Recorder> rr(r);
  // Unlike Destroy, this takes effect without a frame, and the owner stops listing the component
  // right away.
  engine::DestroyNow(r);
  EXPECT_FALSE(rr.live());
  EXPECT_EQ(p->GetComponent<Recorder>(), nullptr);
  engine::Destroy(p->transform());
  EXPECT_TRUE(Logged("A transform cannot be destroyed on its own"));
}

TEST_F(Objects, Lookups) {
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  b->transform()->SetParent(a->transform());
  auto* c = SceneObject::Create("c");
  c->transform()->SetParent(b->transform());
  auto* k = SceneObject::Create("kept");
  k->KeepAcrossLoads();
  EXPECT_EQ(SceneObject::Find("c"), c);
  EXPECT_EQ(SceneObject::Find("kept"), k);
  // A path starts at a root object and the leading slash is optional. "b/c" finds nothing because
  // b is a child of a.
  EXPECT_EQ(SceneObject::FindByPath("a/b/c"), c);
  EXPECT_EQ(SceneObject::FindByPath("/a/b"), b);
  EXPECT_EQ(SceneObject::FindByPath("b/c"), nullptr);
  c->AddComponent<Recorder>()->SetEnabled(false);
  auto* live = b->AddComponent<Recorder>();
  EXPECT_EQ(engine::FindFirstOfType<Recorder>(), live) << "the disabled one is skipped";
  // FindAllOfType counts the disabled Recorder on c as well, which FindFirstOfType skips.
  EXPECT_EQ(engine::FindAllOfType<Recorder>().size(), 2u);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), live);
  // The upward search begins at c itself and accepts its disabled Recorder instead of moving on to
  // the enabled one on b.
  EXPECT_EQ(c->GetComponentInParent<Recorder>(), c->GetComponent<Recorder>());
  // Switching off the root makes b inactive too, so its enabled Recorder no longer counts.
  a->SetActive(false);
  EXPECT_EQ(engine::FindFirstOfType<Recorder>(), nullptr);
  EXPECT_EQ(SceneObject::Find("c"), c) << "finding by name reaches inactive objects";
}

TEST_F(Objects, TransformPlacementAndReparenting) {
  auto* p = SceneObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 0, 90});
  p->transform()->SetLocalScale({2, 2, 2});
  auto* c = SceneObject::Create("c");
  c->transform()->SetPosition({10, 2, 0});
  // Keeping the world placement means solving for the local one. Forwards, local (1,0,0) is scaled
  // to (2,0,0), turned 90 degrees about z to (0,2,0) and moved by the parent's position to
  // (10,2,0).
  c->transform()->SetParent(p->transform(), true);
  EXPECT_TRUE(Near(c->transform()->position(), {10, 2, 0}));
  EXPECT_TRUE(Near(c->transform()->localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(p->transform()->TransformPoint({1, 0, 0}), {10, 2, 0}));
  EXPECT_TRUE(Near(p->transform()->InverseTransformPoint({10, 2, 0}), {1, 0, 0}));
  // A direction is only rotated, a vector is rotated and scaled, and neither is moved by the
  // parent's position.
  EXPECT_TRUE(Near(p->transform()->TransformDirection({1, 0, 0}), {0, 1, 0}));
  EXPECT_TRUE(Near(p->transform()->TransformVector({1, 0, 0}), {0, 2, 0}));
  EXPECT_TRUE(Near(p->transform()->InverseTransformVector({0, 2, 0}), {1, 0, 0}));
  auto* q = SceneObject::Create("q");
  c->transform()->SetParent(q->transform(), false);
  EXPECT_TRUE(Near(c->transform()->position(), {1, 0, 0})) << "local placement kept";
  c->transform()->SetParent(c->transform());
  EXPECT_TRUE(Logged("cannot become a child of itself"));
}

TEST_F(Objects, ReparentingUnderInactiveParentDisables) {
  coretest::Journal().clear();
  auto* p = SceneObject::Create("p");
  p->SetActive(false);
  auto* c = SceneObject::Create("c");
  c->AddComponent<Recorder>();
  // The Recorder was enabled under an active object, so the move itself must disable it; no frame
  // is run before the journal is read.
  c->transform()->SetParent(p->transform());
  EXPECT_EQ(coretest::Journal().back(), "c.disable");
  EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(Objects, NamedMessages) {
  auto* o = SceneObject::Create("m");
  auto* r = o->AddComponent<Recorder>();
  auto* child = SceneObject::Create("child");
  child->transform()->SetParent(o->transform());
  auto* cr = child->AddComponent<Recorder>();
  EXPECT_TRUE(engine::Send(o, "Hit"));
  EXPECT_EQ(r->hits, 1);
  EXPECT_FALSE(engine::Send(o, "Nobody"));
  EXPECT_FALSE(Logged("has no receiver"));
  engine::Send(o, "Nobody", {}, engine::SendOptions::RequireReceiver);
  EXPECT_TRUE(Logged("\"Nobody\" has no receiver"));
  // Send above reached only o, whereas this reaches o and its child: r goes from 1 to 2 and cr
  // from 0 to 1.
  engine::SendToChildren(o, "Hit");
  EXPECT_EQ(r->hits, 2);
  EXPECT_EQ(cr->hits, 1);
  engine::Broadcast("Hit");
  EXPECT_EQ(cr->hits, 2);
  // Posted messages arrive in the next frame, from any thread.
  std::thread([] { engine::PostMessage("m", "Hit", ""); }).join();
  // The thread has been joined, so the message is already posted; an unchanged count shows that it
  // is waiting for the frame.
  EXPECT_EQ(r->hits, 3);
  Frames(1);
  EXPECT_EQ(r->hits, 4);
  engine::PostMessage("nobody-here", "Hit", "");
  Frames(1);
  EXPECT_TRUE(Logged("no object named \"nobody-here\""));
}

TEST_F(Objects, UniqueAndRequiredComponents) {
  struct Needed : engine::Behaviour {};
  struct Single : engine::Behaviour {};
  engine::Types::Register<Needed>("Needed").Base<engine::Behaviour>();
  engine::Types::Register<Single>("Single").Base<engine::Behaviour>().Requires<Needed>().Unique();
  auto* o = SceneObject::Create("o");
  auto* s = o->AddComponent<Single>();
  EXPECT_NE(o->GetComponent<Needed>(), nullptr);
  // Adding a Unique component again hands back the existing one, and Needed was created by the
  // first add through Requires.
  EXPECT_EQ(o->AddComponent<Single>(), s);
  EXPECT_EQ(o->GetComponents<Single>().size(), 1u);
  EXPECT_NE(o->AddComponent("Needed"), nullptr);
  EXPECT_EQ(o->AddComponent("NoSuchType"), nullptr);
}

}  // namespace
