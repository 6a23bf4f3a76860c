/*
 * Drives the coroutine manager through whole engine frames and checks order by way of a shared
 * string log. Actions made by Note append to the log when they run, so a test queues work, calls
 * Frames and compares the log with the expected sequence. Within a frame the immediate actions
 * drain first, then the named queues give up one action apiece, then the routines step. The last
 * tests dispose the manager, also from inside its own frame pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/scene_object.h"
#include "engine/net/web_request.h"
#include "src/foundation/routines/coroutine_manager.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

class Queues : public testing_support::EngineTest {
 public:
  std::vector<std::string> log;
  // The action keeps a pointer to the fixture and its own copy of the text, so it must not run
  // after the fixture is gone.
  Action Note(std::string s) {
    return [this, s] { log.push_back(s); };
  }
};

TEST_F(Queues, NamedQueuesAdvanceOneActionPerFrame) {
  auto* m = CoroutineManager::Instance();
  for (auto s : {"a1", "a2", "a3"}) m->QueueAction("a", Note(s));
  for (auto s : {"b1", "b2"}) m->QueueAction("b", Note(s));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
  // The second frame takes a2 and b2; the third finds b empty and takes a3 alone.
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));
}

// An immediate action that queues itself again forever is cut at the per-frame bound with an
// error; the frame goes on (named queues advance) and the next frame starts clean.
TEST_F(Queues, SelfQueuingImmediateActionIsCutAtTheBound) {
  auto* m = CoroutineManager::Instance();
  std::size_t runs = 0;
  // The lambda names itself, so it needs a std::function variable, captured by reference, that
  // stays alive through both Frames calls.
  std::function<void()> again = [&] {
    ++runs;
    m->ImmediateAction(again);
  };
  m->ImmediateAction(again);
  m->QueueAction("named", Note("named"));
  Frames(1);
  EXPECT_EQ(runs, CoroutineRunner::kMaxImmediatePerFrame);
  // The bound stands here as a number, while the count above uses the constant; a new bound
  // touches both.
  EXPECT_TRUE(Logged("Immediate actions cut after 10000 in one frame"));
  EXPECT_EQ(log, (std::vector<std::string>{"named"}));
  m->ImmediateAction(Note("next frame"));
  Frames(1);
  EXPECT_EQ(runs, CoroutineRunner::kMaxImmediatePerFrame) << "what it queued was dropped";
  EXPECT_EQ(log.back(), "next frame");
}

TEST_F(Queues, ImmediateDrainsFirstIncludingAddedOnes) {
  auto* m = CoroutineManager::Instance();
  m->QueueAction("named", Note("named"));
  for (int i = 0; i < 10; ++i) m->ImmediateAction(Note("i" + std::to_string(i)));
  // This action logs nothing itself but queues one that does: i0 to i9, the added one and "named"
  // make 12 entries.
  m->ImmediateAction([this, m] { m->ImmediateAction(Note("added while draining")); });
  Frames(1);
  ASSERT_EQ(log.size(), 12u);
  EXPECT_EQ(log[10], "added while draining");
  EXPECT_EQ(log[11], "named");
}

TEST_F(Queues, FailingActionEndsTheFrameAndTheRestRunsLater) {
  auto* m = CoroutineManager::Instance();
  m->QueueAction("a", [] { throw std::runtime_error("nope"); });
  m->QueueAction("a", Note("a2"));
  m->QueueAction("b", Note("b1"));
  m->QueueAction("c", nullptr);
  m->QueueAction("c", Note("c2"));
  Frames(1);
  EXPECT_TRUE(Logged("Queued action failed: nope"));
  EXPECT_TRUE(log.empty());
  // The failed action is not tried again, or a2 would stay blocked behind it. The null entry logs
  // nothing and does not hold back c2.
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b1", "c2"}));
}

TEST_F(Queues, ClearQueueKeepsTheQueueUsable) {
  auto* m = CoroutineManager::Instance();
  m->QueueAction("a", Note("x"));
  m->QueueAction("a", Note("y"));
  m->ClearQueue("a");
  m->ClearQueue("");
  m->ClearQueue("unknown");
  m->QueueAction("a", Note("z"));
  // One frame is enough for z; the other two would bring out x or y if clearing had left them.
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"z"}));
}

TEST_F(Queues, OneByOneRoutinesAndDelays) {
  auto* m = CoroutineManager::Instance();
  auto list = std::make_shared<std::vector<Action>>();
  // If this routine waited for entries instead of ending, it would pick up those pushed below and
  // log them twice.
  m->DoAction(list);  // empty: ends at once
  list->push_back(Note("1"));
  list->push_back(Note("2"));
  m->DoAction(list);
  EXPECT_EQ(log, (std::vector<std::string>{"1"})) << "the first runs at once";
  list->push_back(Note("3"));  // read live
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));

  log.clear();
  int calls = 0;
  m->runner()->StartRoutine(CoroutineRunner::InfiniteDoOneAction(
      [&] {
        ++calls;
        return false;
      },
      0.5f));
  // The wait comes before the first call: four frames make 0.4 s, short of 0.5 s, and two more
  // pass it.
  Frames(4, 0.1f);
  EXPECT_EQ(calls, 0);
  Frames(2, 0.1f);
  EXPECT_EQ(calls, 1);
  Frames(10, 0.1f);
  EXPECT_EQ(calls, 1) << "stops as soon as it answers false";

  m->runner()->StartRoutine(CoroutineRunner::DelayBetweenActions(Note("a"), 0.3f, Note("b")));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  Frames(4, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Queues, WwwLoaderHandsBackTheFinishedRequest) {
  auto* m = CoroutineManager::Instance();
  // The marker tells a callback that has not run from one that received an empty error.
  std::string error = "not called";
  m->DoAction(CoroutineRunner::WWWLoader(
      "file:///no/such/file.txt",
      [&](std::shared_ptr<engine::WebRequest> r) { error = r->Error(); }));
  // The file is read on a worker thread: give it real time.
  for (int i = 0; i < 2000 && error == "not called"; ++i) {
    // The request finishes off the main thread, but its callback needs frames to arrive. With at
    // least 1 ms a turn, the loop gives up after 2000 turns, about two seconds or more.
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_NE(error.find("File not found"), std::string::npos) << "[" << error << "]";
}

TEST_F(Queues, DisposeStopsEverything) {
  auto* m = CoroutineManager::Instance();
  m->QueueAction("a", Note("never"));
  m->Dispose();
  Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_NE(engine::SceneObject::Find("CoroutineRunner"), nullptr) << "the empty object remains";
  CoroutineManager::Release();
  // Asks Instance again instead of using m, which belongs to the released manager.
  CoroutineManager::Instance()->QueueAction("a", Note("fresh"));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"fresh"}));
}

// A queued action or a routine may dispose the manager: the runner must outlive its own frame
// pass, and nothing queued after the disposing action runs.
TEST_F(Queues, DisposeFromAQueuedActionTakesEffectAfterThePass) {
  enum class From { NamedQueue, Immediate, Routine };
  for (From from : {From::NamedQueue, From::Immediate, From::Routine}) {
    SCOPED_TRACE(static_cast<int>(from));
    // The round before left a disposed manager, so each round starts from a new one.
    CoroutineManager::Release();
    auto* m = CoroutineManager::Instance();
    // The Ref can still be asked whether the runner lives after its destruction, which a raw
    // pointer could not.
    engine::Ref<CoroutineRunner> runner(m->runner());
    log.clear();
    auto dispose = [this, m] {
      m->Dispose();
      // Logged after Dispose returns, so the entry shows that the disposing action itself still
      // runs to its end.
      log.push_back("disposed");
    };
    m->QueueAction("first", Note("first"));
    std::vector<std::string> expected = {"first", "disposed"};
    switch (from) {
      case From::NamedQueue:
        m->QueueAction("second", dispose);
        break;
      case From::Immediate:
        m->ImmediateAction(dispose);
        m->ImmediateAction(Note("immediate after"));
        // Immediate actions drain before named queues, so even "first" is lost.
        expected = {"disposed"};
        break;
      case From::Routine:
        // DoAction runs its first entry at once, outside a frame. The null takes that turn, which
        // moves dispose into the routine step of the next frame.
        m->DoAction(std::make_shared<std::vector<Action>>(
            std::vector<Action>{nullptr, dispose, Note("routine after")}));
        break;
    }
    // Twenty separate queues, so a single pass would run all of these unless the disposal stops
    // it.
    for (int i = 0; i < 20; ++i) m->QueueAction("q" + std::to_string(i), Note("later"));
    Frames(1);
    EXPECT_FALSE(runner.live()) << "destroyed once the pass is over";
    EXPECT_EQ(m->runner(), nullptr);
    if (from == From::Routine) {
      // Routines step after the frame callbacks: this frame's queued actions ran first.
      expected = {"first"};
      expected.insert(expected.end(), 20, "later");
      expected.push_back("disposed");
    }
    EXPECT_EQ(log, expected);
    Frames(2);
    EXPECT_EQ(log, expected);
  }
}

}  // namespace
}  // namespace mossbay
