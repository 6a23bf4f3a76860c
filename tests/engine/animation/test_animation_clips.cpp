#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/animation/animation_types.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationPlayer;
using engine::Keyframe;
using engine::SceneObject;
using engine::WrapMode;

// Hermite segments worked out by hand: h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s,
// h01 = -2s^3 + 3s^2, h11 = s^3 - s^2, value = h00 p0 + h10 dt m0 + h01 p1 + h11 dt m1.
TEST(AnimationCurves, SampleMatchesHandComputedKeyframes) {
  AnimationCurve c({{0, 0, 0, 2}, {1, 1, 0, 0}, {3, 5, 4, -1}});
  struct Case {
    float t, want;
  };
  const Case cases[] = {
      {-1, 0},                                                // before the first key: its value
      {0, 0},  {0.5f, 0.75f},                                 // 0.125 * 1 * 2 + 0.5 * 1
      {1, 1},  {2, 1 * 0.5f + 5 * 0.5f + (-0.125f * 2 * 4)},  // s = 0.5 over dt = 2
      {3, 5},  {9, 5},                                        // after the last key: its value
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.want) << "t = " << k.t;
  EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
  // Keys given out of order are sorted.
  AnimationCurve shuffled({{1, 1, 0, 0}, {0, 0, 0, 2}});
  EXPECT_FLOAT_EQ(shuffled.Evaluate(0.5f), 0.75f);
}

TEST(AnimationClips, WrapModesTable) {
  struct Case {
    WrapMode mode;
    float time, want;
    bool ended;
  };
  const Case cases[] = {
      {WrapMode::Once, 0.5f, 0.5f, false},
      {WrapMode::Once, 3, 2, true},
      {WrapMode::Loop, 2.5f, 0.5f, false},
      {WrapMode::Loop, 4, 0, false},
      {WrapMode::PingPong, 2.5f, 1.5f, false},
      {WrapMode::PingPong, 4.5f, 0.5f, false},
      {WrapMode::ClampForever, 7, 2, false},
      {WrapMode::Loop, -3, 0, false},
      {WrapMode::Loop, std::numeric_limits<float>::infinity(), 0, false},
  };
  for (const Case& c : cases) {
    bool ended = false;
    EXPECT_FLOAT_EQ(AnimationClip::WrapTime(c.mode, c.time, 2, &ended), c.want)
        << static_cast<int>(c.mode) << " at " << c.time;
    EXPECT_EQ(ended, c.ended);
  }
  bool ended = false;
  EXPECT_FLOAT_EQ(AnimationClip::WrapTime(WrapMode::Loop, 5, 0, &ended), 0);
}

class PlayerTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAnimationTypes();
  }
  // x goes 0 -> 2 linearly over 1 s; the child's sprite fades out; an event at 0.5 s.
  std::shared_ptr<AnimationClip> Slide(const char* name, WrapMode mode) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetName(name);
    clip->wrapMode = mode;
    clip->curves.push_back({"", "localPosition.x", AnimationCurve({{0, 0, 2, 2}, {1, 2, 2, 2}})});
    clip->curves.push_back({"Child", "color.a", AnimationCurve({{0, 1, -1, -1}, {1, 0, -1, -1}})});
    clip->curves.push_back(
        {"Child", "material._Glow", AnimationCurve({{0, 0, 3, 3}, {1, 3, 3, 3}})});
    clip->events.push_back({0.5f, "OnHalf", "half", 0});
    return clip;
  }
};

struct EventSink : engine::Behaviour {
  std::vector<std::string> got;
  void OnHalf(const engine::MessageArg& a) { got.push_back(std::get<std::string>(a)); }
};

TEST_F(PlayerTest, PlaysByNameWithSpeedEventsAndOwnMaterials) {
  engine::Types::Register<EventSink>("EventSink")
      .Base<engine::Behaviour>()
      .Message("OnHalf", &EventSink::OnHalf);
  auto* root = SceneObject::Create("Root");
  auto* child = SceneObject::Create("Child");
  child->transform()->SetParent(root->transform());
  auto* sprite = child->AddComponent<engine::SpriteRenderer>();
  auto shared = sprite->material();
  auto* sink = root->AddComponent<EventSink>();
  auto* player = root->AddComponent<AnimationPlayer>();
  player->clips = {Slide("slide", WrapMode::Once), Slide("loop", WrapMode::Loop)};
  EXPECT_FALSE(player->Play("missing"));
  EXPECT_TRUE(player->Play("slide"));
  player->speed = 2;
  Frames(1, 0.125f);
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->color().a, 0.75f);
  EXPECT_FLOAT_EQ(sprite->material()->GetFloat("_Glow"), 0.75f);
  EXPECT_NE(sprite->material(), shared);  // the shared default is never written
  EXPECT_FALSE(shared->HasProperty("_Glow"));
  EXPECT_TRUE(sink->got.empty());
  Frames(1, 0.125f);
  EXPECT_EQ(sink->got, std::vector<std::string>{"half"});
  Frames(4, 0.125f);  // past the end: once stops on the last pose
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 2);
  EXPECT_FALSE(player->IsPlaying());
  // A looping clip fires its event every cycle.
  player->speed = 1;
  player->Play("loop");
  Frames(8, 0.25f);
  EXPECT_TRUE(player->IsPlaying("loop"));
  EXPECT_EQ(sink->got.size(), 3u);
  player->Stop("other");
  EXPECT_TRUE(player->IsPlaying());
  player->Stop();
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0);
  // Sampling puts the object at a time without playing.
  EXPECT_TRUE(player->Sample("slide", 0.25f));
  EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0.5f);
  EXPECT_FALSE(player->IsPlaying());
}

// An event whose handler destroys the animated object at once ends the step cleanly.
struct Destroyer : engine::Behaviour {
  void OnHalf(const engine::MessageArg&) { engine::DestroyNow(sceneObject()); }
};

TEST_F(PlayerTest, EventHandlerMayDestroyThePlayer) {
  engine::Types::Register<Destroyer>("Destroyer")
      .Base<engine::Behaviour>()
      .Message("OnHalf", &Destroyer::OnHalf);
  auto* root = SceneObject::Create("Root");
  SceneObject::Create("Child")->transform()->SetParent(root->transform());
  root->AddComponent<Destroyer>();
  auto* player = root->AddComponent<AnimationPlayer>();
  player->clips = {Slide("slide", WrapMode::Once)};
  engine::Ref<AnimationPlayer> ref(player);
  player->Play("slide");
  Frames(3, 0.25f);
  EXPECT_FALSE(ref.live());
  Frames(2, 0.25f);
}

TEST_F(PlayerTest, DocumentCarriesAPlayerThatStartsItself) {
  auto* o = SceneObject::Create("Root");
  auto* player = o->AddComponent<AnimationPlayer>();
  EXPECT_FALSE(player->IsPlaying());  // nothing to play
  auto clip = std::make_shared<AnimationClip>();
  clip->wrapMode = WrapMode::PingPong;
  clip->curves.push_back({"", "localScale.y", AnimationCurve({{0, 1, 1, 1}, {1, 2, 1, 1}})});
  clip->curves.push_back({"Nowhere", "localScale.y", AnimationCurve({{0, 1, 0, 0}})});
  clip->curves.push_back({"", "color.q", AnimationCurve({{0, 1, 0, 0}})});
  player->clip = clip;
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(Logged("nothing to animate at \"Nowhere\""));
  Frames(6, 0.25f);
  EXPECT_FLOAT_EQ(o->transform()->localScale().y, 1.5f);  // 1.5 s: on the way back
  // Bad speeds and times neither crash nor put the object out of the world.
  player->speed = std::numeric_limits<float>::quiet_NaN();
  Frames(1, 0.25f);
  player->SetTime(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isfinite(o->transform()->localScale().y));
  engine::DestroyNow(o);
  Frames(1, 0.25f);
}

}  // namespace
