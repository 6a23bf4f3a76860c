#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace {

using engine::AnimationState;
using engine::Skeleton;
using namespace skeleton_test;

class AnimationStateTest : public ::testing::Test {
 public:
  std::shared_ptr<engine::SkeletonData> data = ParseRig(ParseAtlas(PageTexture()));
  Skeleton sk{data};
  AnimationState state{data};
  std::vector<std::string> heard;

  void SetUp() override {
    auto name = [](engine::TrackEntry& e) { return e.animation->name(); };
    state.onStart = [&, name](engine::TrackEntry& e) { heard.push_back("start " + name(e)); };
    state.onEnd = [&, name](engine::TrackEntry& e) { heard.push_back("end " + name(e)); };
    state.onComplete = [&, name](engine::TrackEntry& e) { heard.push_back("complete " + name(e)); };
    state.onEvent = [&](engine::TrackEntry&, const engine::Event& ev) {
      heard.push_back(ev.data->name + " " + std::to_string(ev.intValue));
    };
  }
  void Step(float dt) {
    state.Update(dt);
    state.Apply(sk);
    sk.UpdateWorldTransform();
  }
  float Arm() { return sk.FindBone("arm")->rotation; }
};

// Keys interpolate; attachment keys switch; events fire once each, also across a loop.
TEST_F(AnimationStateTest, PlaysKeysAndEventsAcrossALoop) {
  ASSERT_TRUE(state.SetAnimation(0, "wave", true));
  Step(0.5f);
  EXPECT_FLOAT_EQ(Arm(), 135);  // setup 90 + half of 90
  EXPECT_EQ(sk.FindSlot("head")->attachment(), nullptr);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Arm(), 157.5f);
  Step(0.5f);  // 1.25: the second loop at 0.25
  EXPECT_FLOAT_EQ(Arm(), 112.5f);
  EXPECT_TRUE(sk.FindSlot("head")->attachment());
  EXPECT_EQ(heard, (std::vector<std::string>{"start wave", "step 3", "step 7", "complete wave",
                                             "step 3"}));
  EXPECT_FALSE(state.SetAnimation(0, "nope", true));
  EXPECT_FALSE(state.SetAnimation(99, "wave", true));
}

// A crossfade of 0.5 s: half way the new pose is half applied over the old one (rotation the
// short way), after it the new one alone shows and the old one has ended.
TEST_F(AnimationStateTest, MixingCrossfadesAtFixedTimes) {
  state.SetMix("wave", "lift", 0.5f);
  state.SetAnimation(0, "wave", true);
  Step(0.5f);
  state.SetAnimation(0, "lift", false);
  Step(0.25f);
  // wave at 0.75: 157.5; lift: 90 - 90 = 0; half way: 157.5 - 78.75.
  EXPECT_FLOAT_EQ(Arm(), 78.75f);
  EXPECT_FLOAT_EQ(sk.FindBone("root")->y, 0.25f);           // lift 0.5 at half strength
  EXPECT_FLOAT_EQ(sk.FindSlot("body")->color().r, 0.875f);  // 1 towards 0.75 by half
  ASSERT_TRUE(state.GetCurrent(0)->mixingFrom);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Arm(), 0);
  EXPECT_FLOAT_EQ(sk.FindBone("root")->y, 1.0f);
  EXPECT_FALSE(state.GetCurrent(0)->mixingFrom);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "end wave"), heard.end());

  // Without a mix the switch is immediate.
  state.SetAnimation(0, "wave", false);
  Step(0);
  EXPECT_FLOAT_EQ(Arm(), 90);
  EXPECT_FLOAT_EQ(sk.FindBone("root")->y, 0);
}

// A queued entry starts at the end of the one before; the time past it carries over.
TEST_F(AnimationStateTest, QueuedEntriesFollowInOrder) {
  state.SetAnimation(0, "wave", false);
  ASSERT_TRUE(state.AddAnimation(0, "lift", false, 0));
  heard.clear();
  Step(1.25f);
  EXPECT_EQ(state.GetCurrent(0)->animation->name(), "lift");
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime, 0.25f);
  EXPECT_FLOAT_EQ(sk.FindBone("root")->y, 0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"complete wave", "end wave", "start lift"}));

  // A listener may change the track while being told of an event.
  state.onComplete = [&](engine::TrackEntry&) { state.SetAnimation(0, "wave", true); };
  Step(1);
  EXPECT_EQ(state.GetCurrent(0)->animation->name(), "wave");
}

// A higher track applies over the lower one with its alpha.
TEST_F(AnimationStateTest, TracksLayerWithAlpha) {
  state.SetAnimation(0, "wave", true);
  auto top = state.SetAnimation(1, "lift", true);
  top->alpha = 0.5f;
  Step(0.5f);
  EXPECT_FLOAT_EQ(Arm(), 135 - 67.5f);  // 135 half way to 0
  state.ClearTrack(1);
  Step(0);
  EXPECT_FLOAT_EQ(Arm(), 135);
}

}  // namespace
