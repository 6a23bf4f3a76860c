/*
 * Checks coroutine routines run by a host behaviour: when each wait resumes, in what order, and
 * how routines nest, stop, fail and release what they hold. The small coroutines report through
 * pointers to the test's locals, so those locals have to outlive the routine's last step. A test
 * starts a routine on host, which runs it up to its first wait, then advances time with Frames and
 * reads the locals. The last test covers named delayed calls made on the same host.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Routine;
using engine::SceneObject;

struct Host : engine::Behaviour {};

class Routines : public testing_support::EngineTest {
 public:
  // Borrowed from the scene, which the engine owns; WaitTable replaces it each time it restarts
  // the engine.
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    host = SceneObject::Create("host")->AddComponent<Host>();
  }
};

// The wait is taken by value so that it lives in the coroutine's own frame, then is moved into the
// await. The frame number is stored only after resumption.
Routine Once(engine::Wait w, int* resumedAtFrame) {
  co_await std::move(w);
  *resumedAtFrame = static_cast<int>(engine::Time::FrameCount());
}

// An operation that finishes when the test sets done, so the finishing frame is exact.
class TestOp : public engine::AsyncOperation {
 public:
  bool done = false;
  bool IsDone() const override { return done; }
  float Progress() const override { return done ? 1.f : 0.f; }
};

// Each wait resumes its routine in the frame it promises (frames of 0.1 s here).
TEST_F(Routines, WaitTable) {
  bool flag = false;
  auto op = std::make_shared<TestOp>();
  struct Case {
    const char* name;
    // A factory, not a finished wait, so that time scale changes and flag resets happen when the
    // case starts, after the engine restart.
    std::function<engine::Wait()> wait;
    std::function<void(int frame)> perFrame;  // runs before each frame
    int expectedFrame;
  };
  // The expected frame is the first one at which the condition holds. For 0.35 s in steps of 0.1
  // s, three frames give 0.3 and the fourth gives 0.4, so 4; at half speed each frame adds 0.05,
  // so 7. Real time ignores a scale of zero, and 0.25 s is passed in frame 3. The "until" flag
  // turns true just before frame 5, and the "while" flag turns false just before frame 2.
  std::vector<Case> cases = {
      {"next frame", [] { return engine::WaitNextFrame(); }, nullptr, 1},
      {"three frames", [] { return engine::WaitFrames(3); }, nullptr, 3},
      {"0.35 scaled seconds", [] { return engine::WaitSeconds(0.35); }, nullptr, 4},
      {"scaled seconds at half speed",
       [] {
         engine::Time::SetTimeScale(0.5f);
         return engine::WaitSeconds(0.35);
       },
       nullptr, 7},
      {"real seconds ignore the time scale",
       [] {
         engine::Time::SetTimeScale(0.f);
         return engine::WaitRealSeconds(0.25);
       },
       nullptr, 3},
      {"until", [&] { flag = false; return engine::WaitUntil([&] { return flag; }); },
       [&](int f) { flag = f >= 5; }, 5},
      {"while", [&] { flag = true; return engine::WaitWhile([&] { return flag; }); },
       [&](int f) { flag = f < 2; }, 2},
      {"fixed step", [] { return engine::WaitFixedStep(); }, nullptr, 1},
      {"end of frame", [] { return engine::WaitEndOfFrame(); }, nullptr, 1},
      {"async operation", [&] { op->done = false; return engine::WaitFor(op); },
       [&](int f) { op->done = f >= 4; }, 4},
  };
  for (auto& c : cases) {
    // Results are absolute frame numbers, so each case needs a fresh engine whose count starts
    // over. The old host goes with the old engine and is created again.
    engine::Engine::Shutdown();
    engine::Engine::Init();
    host = SceneObject::Create("host")->AddComponent<Host>();
    int resumed = -1;
    host->StartRoutine(Once(c.wait(), &resumed));
    // Ten frames bound the loop: a wait that does not resume leaves resumed at -1 and fails the
    // check instead of hanging.
    for (int f = 1; f <= 10 && resumed < 0; ++f) {
      if (c.perFrame) c.perFrame(f);
      Frames(1, 0.1f);
    }
    EXPECT_EQ(resumed, c.expectedFrame) << c.name;
    engine::Time::SetTimeScale(1.f);
  }
}

// Logs before it waits, so the first entry appears inside StartRoutine, and the routine needs one
// more resumption after its last entry to finish. The name is passed by value because the
// coroutine outlives the call that made it.
Routine Counter(std::vector<std::string>* log, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    log->push_back(name + std::to_string(i));
    co_await engine::WaitNextFrame();
  }
}

TEST_F(Routines, StartRunsToFirstWaitAndResumesInStartOrder) {
  std::vector<std::string> log;
  host->StartRoutine(Counter(&log, "a", 3));
  host->StartRoutine(Counter(&log, "b", 2));
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
  // Frame 1 adds a1 and b1; in frame 2 routine a adds a2 while b, with only two steps, ends
  // silently.
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2"}));
}

Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent begins");
  // The child logs child0 at once and child1 in frame 1, and leaves its loop in frame 2, so the
  // parent cannot go on before then.
  co_await Counter(log, "child", 2);
  log->push_back("parent ends");
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
  std::vector<std::string> log;
  host->StartRoutine(Parent(&log));
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child0", "child1", "parent ends"}));
}

TEST_F(Routines, StopCases) {
  std::vector<std::string> log;
  auto id = host->StartRoutine(Counter(&log, "x", 5));
  host->StopRoutine(id);
  Frames(2);
  EXPECT_EQ(log.size(), 1u) << "stop-one";

  log.clear();
  host->StartRoutine(Counter(&log, "y", 5));
  // Going inactive drops the routine instead of pausing it: after reactivation only y0, logged at
  // the start, is there.
  host->sceneObject()->SetActive(false);
  host->sceneObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(log.size(), 1u) << "an object going inactive stops its routines";

  log.clear();
  host->StartRoutine(Counter(&log, "z", 5));
  // This case comes last because it destroys the host. Destruction waits for the frame's end, so
  // z1 still follows z0 in the first frame.
  engine::Destroy(host->sceneObject());
  Frames(3);
  EXPECT_EQ(log.size(), 2u) << "destroying the host stops its routines once the frame ends";
}

// A condition owning a shared value, built before the co_await as a named local or by a helper:
// the value is held while the routine waits and released exactly once when it ends.
engine::Wait UntilSet(std::shared_ptr<bool> flag) {
  return engine::WaitUntil([flag] { return *flag; });
}

Routine WaitOnNamedLocal(std::shared_ptr<bool> flag, bool* finished) {
  engine::Wait set = engine::WaitUntil([flag] { return *flag; });
  co_await std::move(set);
  *finished = true;
}

Routine WaitOnHelper(std::shared_ptr<bool> flag, bool* finished) {
  co_await UntilSet(flag);
  *finished = true;
}

TEST_F(Routines, OwningConditionsReleaseTheirValueOnce) {
  struct Case {
    const char* name;
    Routine (*start)(std::shared_ptr<bool>, bool*);
  };
  for (const Case& c : {Case{"named local", WaitOnNamedLocal}, Case{"helper", WaitOnHelper}}) {
    auto flag = std::make_shared<bool>(false);
    bool finished = false;
    host->StartRoutine(c.start(flag, &finished));
    Frames(2);
    EXPECT_FALSE(finished) << c.name;
    EXPECT_GT(flag.use_count(), 1) << c.name << ": the waiting condition holds the value";
    *flag = true;
    Frames(2);
    EXPECT_TRUE(finished) << c.name;
    // A count of 1 means that both the condition's copy and the copy in the coroutine's parameter
    // are gone, leaving just the test's own pointer.
    EXPECT_EQ(flag.use_count(), 1) << c.name;
  }
}


Routine Throws(int* after) {
  // Waiting first makes the exception surface while a frame is resuming the routine, not inside
  // StartRoutine.
  co_await engine::WaitNextFrame();
  throw std::runtime_error("bad step");
  *after = 1;
}

TEST_F(Routines, ThrowingStepIsLoggedAndEnds) {
  int after = 0;
  host->StartRoutine(Throws(&after));
  Frames(3);
  EXPECT_TRUE(Logged("Routine failed: bad step"));
  EXPECT_EQ(after, 0);
}

TEST_F(Routines, InactiveHostRefuses) {
  host->sceneObject()->SetActive(false);
  std::vector<std::string> log;
  // The refused start returns id 0 and does not run even the part before the first wait, where
  // Counter would have logged n0.
  EXPECT_EQ(host->StartRoutine(Counter(&log, "n", 1)), 0u);
  EXPECT_TRUE(log.empty());
}

TEST_F(Routines, DelayedAndRepeatingCalls) {
  int once = 0, repeat = 0;
  host->CallLater("once", 0.25f, [&] { ++once; });
  // First due at 0.1 s and then every 0.2 s, so it fires at 0.1 and 0.3. Cancelled at 0.3, it
  // misses 0.5 and 0.7 during the five further frames, which run to 0.8.
  host->CallRepeating("tick", 0.1f, 0.2f, [&] { ++repeat; });
  Frames(2, 0.1f);  // t = 0.2
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeat, 1);
  Frames(1, 0.1f);  // t = 0.3
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 2);
  EXPECT_TRUE(host->IsCallPending("tick"));
  host->CancelCall("tick");
  Frames(5, 0.1f);
  EXPECT_EQ(repeat, 2);
  EXPECT_EQ(once, 1);
}

}  // namespace
