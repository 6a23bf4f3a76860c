#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::SceneObject;
using engine::TweenId;
using engine::Tweens;

constexpr float kDt = 0.25f;

class SequenceTest : public testing_support::EngineTest {
 public:
  engine::Transform* Thing(const char* name = "Thing") {
    return SceneObject::Create(name)->transform();
  }
  void Step(int n = 1) { Frames(n, kDt); }
  static std::shared_ptr<engine::Tween> Linear(std::shared_ptr<engine::Tween> t) {
    t->SetEase(Ease::Linear);
    return t;
  }
};

// Append, join, insert, intervals and callbacks on one timeline, sampled every 0.25 s:
//   0.0-1.0 x: 0 -> 4;  0.0-0.5 scale: 1 -> 3 (joined);  1.0-1.5 interval;
//   1.5-2.0 to (0, 2, 1);  callbacks at 0.75 and at the end.
TEST_F(SequenceTest, TimelineOfAppendJoinInsertIntervalAndCallbacks) {
  auto* t = Thing();
  std::vector<std::string> calls;
  auto s = Tweens::NewSequence();
  s->Append(Linear(Tweens::LocalMove(t, {4, 0, 0}, 1)))
      .Join(Linear(Tweens::Scale(t, 3, 0.5f)))
      .AppendInterval(0.5f)
      .Append(Linear(Tweens::LocalMove(t, {0, 0, 1}, 0.5f)))
      .InsertCallback(0.75f, [&] { calls.push_back("mid"); })
      .AppendCallback([&] { calls.push_back("end"); });
  s->OnComplete([&] { calls.push_back("complete"); });
  EXPECT_FLOAT_EQ(s->duration(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the sequence alone
  struct Sample {
    float x, scale, z;
  };
  const Sample want[] = {{1, 2, 0}, {2, 3, 0}, {3, 3, 0},    {4, 3, 0},
                         {4, 3, 0}, {4, 3, 0}, {2, 3, 0.5f}, {0, 3, 1}};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    Step();
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(t->localPosition().x, want[i].x);
    EXPECT_FLOAT_EQ(t->localScale().x, want[i].scale);
    EXPECT_FLOAT_EQ(t->localPosition().z, want[i].z);
    if (i == 1) {
      EXPECT_TRUE(calls.empty());
    }
    if (i == 2) {
      EXPECT_EQ(calls, std::vector<std::string>{"mid"});
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"mid", "end", "complete"}));
  EXPECT_FALSE(s->IsActive());
}

// A yoyo sequence of two moves of the same axis comes back through both, last first.
TEST_F(SequenceTest, YoyoRunsTheTimelineBackwards) {
  auto* t = Thing();
  auto s = Tweens::NewSequence();
  s->Append(Linear(Tweens::LocalMove(t, {1, 0, 0}, 0.5f)))
      .Append(Linear(Tweens::LocalMove(t, {3, 0, 0}, 0.5f)))
      .SetLoops(2, LoopType::Yoyo);
  const float want[] = {0.5f, 1, 2, 3, 2, 1, 0.5f, 0, 0};
  for (float x : want) {
    Step();
    EXPECT_FLOAT_EQ(t->localPosition().x, x);
  }
}

// Restart loops rewind every member to where it began.
TEST_F(SequenceTest, RestartLoopsRewind) {
  auto* t = Thing();
  int ends = 0;
  auto s = Tweens::NewSequence();
  s->Append(Linear(Tweens::LocalMove(t, {2, 0, 0}, 0.5f)))
      .Append(Linear(Tweens::Scale(t, 3, 0.5f)))
      .SetLoops(2)
      .OnStepComplete([&] { ++ends; });
  Step(4);
  EXPECT_FLOAT_EQ(t->localPosition().x, 0);
  EXPECT_FLOAT_EQ(t->localScale().x, 1);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().x, 2);
  EXPECT_FLOAT_EQ(t->localScale().x, 1);
  Step(2);
  EXPECT_FLOAT_EQ(t->localScale().x, 3);
  EXPECT_EQ(ends, 2);
}

// The looping fade that scripts use: wait, fade up, fade down, then a callback that builds the
// next cycle under the same id, so one kill by that id ends the chain.
TEST_F(SequenceTest, CallbackChainsNewSequencesUnderOneId) {
  auto* o = SceneObject::Create("glow");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({1, 1, 1, 0});
  int cycles = 0;
  std::function<void()> cycle = [&] {
    ++cycles;
    auto s = Tweens::NewSequence();
    s->SetId(TweenId::Of(o));
    s->AppendInterval(0.25f)
        .Append(Linear(Tweens::Fade(sprite, 1, 0.25f)))
        .Append(Linear(Tweens::Fade(sprite, 0, 0.25f)))
        .AppendCallback([&] { cycle(); });
  };
  cycle();
  Step(2);
  EXPECT_FLOAT_EQ(sprite->color().a, 1);
  Step(1);
  EXPECT_FLOAT_EQ(sprite->color().a, 0);
  Step(3 * 3);  // three more cycles; the next one is built in the frame the last one ends
  EXPECT_EQ(cycles, 5);
  EXPECT_EQ(Tweens::Kill(TweenId::Of(o)), 1);
  Step(8);
  EXPECT_EQ(cycles, 5);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A member whose target is destroyed is skipped; the rest of the sequence goes on.
TEST_F(SequenceTest, DestroyedMemberIsSkipped) {
  auto* a = Thing("a");
  auto* b = Thing("b");
  bool done = false;
  auto s = Tweens::NewSequence();
  s->Append(Linear(Tweens::LocalMove(a, {1, 0, 0}, 0.5f)))
      .Join(Linear(Tweens::LocalMove(b, {1, 0, 0}, 0.5f)))
      .OnComplete([&] { done = true; });
  Step();
  engine::DestroyNow(a->sceneObject());
  Step(2);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(b->localPosition().x, 1);
}

// Members are taken once: a tween of another sequence, the sequence itself and null are
// refused; a whole sequence nests.
TEST_F(SequenceTest, RefusesTweensItCannotOwn) {
  auto* t = Thing();
  auto move = Tweens::LocalMove(t, {1, 0, 0}, 1);
  auto s = Tweens::NewSequence();
  auto other = Tweens::NewSequence();
  s->Append(move);
  other->Append(move).Append(other).Append(nullptr);
  EXPECT_EQ(other->size(), 0);
  EXPECT_TRUE(Logged("A sequence takes only new tweens"));
  other->Append(s);
  EXPECT_EQ(other->size(), 1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 1);
  Step(5);
  EXPECT_FLOAT_EQ(t->localPosition().x, 1);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(s->IsActive());
}

}  // namespace
