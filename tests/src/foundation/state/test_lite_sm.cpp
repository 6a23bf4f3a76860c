#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/foundation/state/lite_sm.h"
#include "tests/support/engine_fixture.h"

namespace {

using mossbay::LiteSM;
using mossbay::LiteState;

// Records every callback as "<event> <state>" with the state's counters where they matter.
class LiteSMTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<LiteState> AddRecorded(const std::string& name) {
    return sm.Add(
        name,
        [this](LiteState& s) {
          events.push_back("enter " + s.Name + " last=" + s.LastState +
                           " loops=" + std::to_string(s.LoopTimes));
        },
        [this](LiteState& s) {
          events.push_back("update " + s.Name + " loops=" + std::to_string(s.LoopTimes));
        },
        [this](LiteState& s) { events.push_back("exit " + s.Name); });
  }

  LiteSM sm;
  std::vector<std::string> events;
};

// A transition from A to B runs, in one tick, B's reset, A's exit and B's enter; B's first
// update comes in the next tick with LoopTimes 1.
TEST_F(LiteSMTest, TransitionOrderAndCounters) {
  auto a = AddRecorded("A");
  auto b = AddRecorded("B");
  EXPECT_EQ(sm.CurState(), nullptr);
  EXPECT_EQ(sm.NextState(), "None");

  sm.SetNextState("A");
  sm.Update(0.5f);
  EXPECT_EQ(sm.CurState(), a.get());
  sm.Update(0.25f);
  sm.Update(0.25f);
  EXPECT_FLOAT_EQ(a->TickTime, 0.5f);
  EXPECT_EQ(a->LoopTimes, 2);

  b->TickTime = 9;
  b->OnExit.clear();
  a->OnExit.push_back([&](LiteState&) {
    // B was reset before A's exit.
    events.push_back("B at A's exit: last=" + b->LastState +
                     " tick=" + std::to_string(static_cast<int>(b->TickTime)));
  });
  sm.SetNextState("B");
  EXPECT_EQ(sm.NextState(), "B");
  sm.Update(0.1f);
  EXPECT_EQ(sm.CurState(), b.get());
  EXPECT_EQ(sm.NextState(), "None");
  sm.Update(0.1f);
  EXPECT_FLOAT_EQ(b->TickTime, 0.1f);

  const std::vector<std::string> expected = {
      "enter A last=None loops=0",    "update A loops=1",       "update A loops=2", "exit A",
      "B at A's exit: last=A tick=0", "enter B last=A loops=0", "update B loops=1",
  };
  EXPECT_EQ(events, expected);
}

// Requesting the current state's own name leaves the machine as it is and clears a pending
// request; "None" exits the current state at once.
TEST_F(LiteSMTest, OwnNameAndNoneRequests) {
  auto a = AddRecorded("A");
  AddRecorded("B");
  sm.SetNextState("A");
  sm.Update(0);
  sm.SetNextState("B");
  sm.SetNextState("A");
  EXPECT_EQ(sm.NextState(), "None");
  sm.Update(0);
  EXPECT_EQ(sm.CurState(), a.get());
  EXPECT_EQ(events.back(), "update A loops=1");

  sm.SetNextState("None");
  EXPECT_EQ(events.back(), "exit A");
  EXPECT_EQ(sm.CurState(), nullptr);
  events.clear();
  sm.Update(1);
  EXPECT_TRUE(events.empty());
}

// While StateLocked, assignments to NextState have no effect, "None" included.
TEST_F(LiteSMTest, LockedMachineIgnoresRequests) {
  auto a = AddRecorded("A");
  AddRecorded("B");
  sm.SetNextState("A");
  sm.Update(0);
  sm.SetStateLocked(true);
  EXPECT_TRUE(sm.StateLocked());
  sm.SetNextState("B");
  sm.SetNextState("None");
  EXPECT_EQ(sm.NextState(), "None");
  sm.Update(0);
  EXPECT_EQ(sm.CurState(), a.get());
  sm.SetStateLocked(false);
  sm.SetNextState("B");
  sm.Update(0);
  EXPECT_EQ(sm.CurState()->Name, "B");
}

// A request for a name never registered is dropped with a warning; the machine keeps working.
TEST_F(LiteSMTest, UnknownStateRequestIsDropped) {
  auto a = AddRecorded("A");
  sm.SetNextState("A");
  sm.Update(0);
  sm.SetNextState("Missing");
  sm.Update(0.5f);
  EXPECT_TRUE(Logged("no state named Missing"));
  EXPECT_EQ(sm.NextState(), "None");
  EXPECT_EQ(sm.CurState(), a.get());
  EXPECT_EQ(events.back(), "update A loops=1");
  sm.Update(0);
  EXPECT_EQ(a->LoopTimes, 2);
}

// Add names the state and binds it; a name registers once; Clear forgets the states and the
// current state but keeps the parameters.
TEST_F(LiteSMTest, RegistrationAndClear) {
  auto state = std::make_shared<LiteState>();
  EXPECT_EQ(sm.Add("Idle", state), state);
  EXPECT_EQ(state->Name, "Idle");
  EXPECT_EQ(state->Performer, &sm);
  EXPECT_EQ(sm.Add("Idle", std::make_shared<LiteState>()), nullptr);
  EXPECT_TRUE(Logged("already registered"));

  sm.SetIntParam("hp", 3);
  sm.SetNextState("Idle");
  sm.Update(0);
  EXPECT_EQ(sm.CurState(), state.get());
  sm.Clear();
  EXPECT_EQ(sm.CurState(), nullptr);
  EXPECT_EQ(state->Performer, nullptr);
  EXPECT_EQ(sm.GetIntParam("hp", 0), 3);
  sm.SetNextState("Idle");
  sm.Update(0);  // no longer registered
  EXPECT_EQ(sm.CurState(), nullptr);
}

// Derived states override the notifications; several callbacks run in order, and a callback
// may clear the machine that runs it.
TEST_F(LiteSMTest, DerivedStatesAndCallbackLists) {
  struct Counting : LiteState {
    int updates = 0;
    void OnNotifyUpdate() override {
      ++updates;
      LiteState::OnNotifyUpdate();
    }
  };
  auto counting = sm.Add("Count", std::make_shared<Counting>());
  ASSERT_NE(counting, nullptr);
  std::string order;
  counting->OnUpdate.push_back([&](LiteState&) { order += "1"; });
  counting->OnUpdate.push_back([&](LiteState&) { order += "2"; });
  counting->OnUpdate.push_back([&](LiteState& s) {
    order += "3";
    if (s.LoopTimes == 2) s.Performer->Clear();
  });
  sm.SetNextState("Count");
  sm.Update(0);
  sm.Update(0);
  sm.Update(0);
  EXPECT_EQ(counting->updates, 2);
  EXPECT_EQ(order, "123123");
  EXPECT_EQ(sm.CurState(), nullptr);
}

// Each typed store answers the stored value, or the given default for a name never set.
TEST_F(LiteSMTest, TypedParameters) {
  EXPECT_EQ(sm.GetIntParam("n", 42), 42);
  EXPECT_FLOAT_EQ(sm.GetFloatParam("n", 1.5f), 1.5f);
  EXPECT_EQ(sm.GetLongParam("n", -7), -7);
  EXPECT_TRUE(sm.GetBoolParam("n", true));
  EXPECT_EQ(sm.GetStringParam("n", "dflt"), "dflt");
  EXPECT_EQ(sm.GetVec3Param("n"), engine::Vec3(0));
  EXPECT_EQ(sm.GetVec3Param("n", engine::Vec3(1, 2, 3)), engine::Vec3(1, 2, 3));
  EXPECT_FALSE(sm.GetGameObjParam("n").live());

  sm.SetIntParam("n", 1);
  sm.SetIntParam("n", 2);
  sm.SetFloatParam("n", 2.5f);
  sm.SetLongParam("n", std::int64_t{1} << 40);
  sm.SetBoolParam("n", false);
  sm.SetStringParam("n", "text");
  sm.SetVec3Param("n", engine::Vec3(4, 5, 6));
  EXPECT_EQ(sm.GetIntParam("n", 0), 2);
  EXPECT_FLOAT_EQ(sm.GetFloatParam("n", 0), 2.5f);
  EXPECT_EQ(sm.GetLongParam("n", 0), std::int64_t{1} << 40);
  EXPECT_FALSE(sm.GetBoolParam("n", true));
  EXPECT_EQ(sm.GetStringParam("n", ""), "text");
  EXPECT_EQ(sm.GetVec3Param("n"), engine::Vec3(4, 5, 6));
  EXPECT_EQ(sm.GetIntParam("other", -1), -1);
}

// The scene-object store holds a weak handle: it reads as none once the object is destroyed.
TEST_F(LiteSMTest, SceneObjectParameter) {
  engine::SceneObject* target = engine::SceneObject::Create("target");
  sm.SetGameObjParam("target", target);
  EXPECT_EQ(sm.GetGameObjParam("target").get(), target);
  engine::Ref<engine::SceneObject> fallback(engine::SceneObject::Create("fallback"));
  EXPECT_EQ(sm.GetGameObjParam("unset", fallback), fallback);
  engine::DestroyNow(target);
  EXPECT_FALSE(sm.GetGameObjParam("target").live());
}

}  // namespace
