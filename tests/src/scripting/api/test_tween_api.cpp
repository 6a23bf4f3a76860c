// Tweens, sequences, clips and particle systems as scripts reach them: chained settings, Lua
// callbacks that kill and start tweens, Lua getters and setters, kills by object id and the
// particle and player controls.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animation_types.h"
#include "engine/animation/particle_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class TweenApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterAnimationTypes();
  }
  double Num(const std::string& name) {
    engine::LuaValue v = Global(name);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return -1;
  }
};

TEST_F(TweenApiTest, ChainedTweenWhoseCallbackKillsItselfAndStartsAnother) {
  engine::SceneObject::Create("Box");
  Run(R"(
    box = SceneObject.Find("Box")
    done, second = 0, 0
    local t
    t = Tweens.LocalMove(box.transform, {x = 4, y = 0, z = 0}, 1)
    assert(t:SetEase(Ease.Linear):SetDelay(0) == t)
    t:OnComplete(function()
      done = done + 1
      t:Kill()
      Tweens.Scale(box.transform, 2, 0.5):SetEase(Ease.Linear):SetId(box)
          :OnComplete(function() second = second + 1 end)
    end)
  )");
  Frames(2, 0.5f);
  EXPECT_EQ(Num("done"), 1);
  EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenId::Of(engine::SceneObject::Find("Box"))));
  Frames(2, 0.25f);
  EXPECT_EQ(Num("second"), 1);
  Run(R"(
    x = box.transform.localPosition.x
    sx = box.transform.localScale.x
    assert(not Tweens.IsTweening(box))
  )");
  EXPECT_EQ(Num("x"), 4);
  EXPECT_EQ(Num("sx"), 2);
}

TEST_F(TweenApiTest, SequenceOfValueTweensWithLuaGettersAndSetters) {
  Run(R"(
    value, calls = 0, {}
    s = Tweens.Sequence()
    s:Append(Tweens.ToFloat(function() return value end, function(v) value = v end, 10, 1)
                 :SetEase(Ease.Linear))
     :AppendInterval(0.5)
     :AppendCallback(function() calls[#calls + 1] = "end" end)
     :SetId("counter")
    assert(s:Duration() == 1.5)
  )");
  Frames(2, 0.25f);
  EXPECT_EQ(Num("value"), 5);
  Frames(4, 0.25f);
  Run("n = #calls");
  EXPECT_EQ(Num("n"), 1);
  EXPECT_EQ(Num("value"), 10);
  // Killing by id a sequence that has ended finds nothing; a bad id is a Lua error.
  Run("killed = Tweens.Kill('counter')");
  EXPECT_EQ(Num("killed"), 0);
  engine::LuaResult bad = lua->Run("Tweens.Kill({})", "=bad");
  EXPECT_FALSE(bad.ok);
  // A getter that fails logs and reads as 0; the tween runs on.
  Run(R"(
    got = -1
    Tweens.ToInt(function() error("no") end, function(v) got = v end, 4, 0.5):SetEase(Ease.Linear)
  )");
  Frames(2, 0.25f);
  EXPECT_EQ(Num("got"), 4);
  EXPECT_TRUE(Logged("Lua callback failed"));
}

TEST_F(TweenApiTest, ParticlesAndPlayerFromScripts) {
  auto* o = engine::SceneObject::Create("Fx");
  Run(R"(
    fx = SceneObject.Find("Fx")
    ps = fx:AddComponent("ParticleSystem")
    ps:Stop(true)
    ps.rateOverTime = 0
    ps.startLifetime = {x = 5, y = 5}
    ps.maxParticles = 100000000
    ps:Emit(3)
    count = ps.particleCount
    ps:Emit(1e9)
    capped = ps.particleCount
    player = fx:AddComponent("AnimationPlayer")
    missing = player:Play("nothing")
  )");
  EXPECT_EQ(Num("count"), 3);
  EXPECT_EQ(Num("capped"), engine::ParticleSystem::kParticleLimit);
  EXPECT_FALSE(std::get<bool>(Global("missing")));
  (void)o;
}

}  // namespace
}  // namespace scriptapitest
