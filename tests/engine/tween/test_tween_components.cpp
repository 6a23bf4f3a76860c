/*
 * Builds objects from template documents and checks that the tween components in them play, stop
 * and reject unknown fields. The fixture registers the renderer and tween types before a test
 * builds anything, since the documents name their components by type. The tests then step frames
 * and read the results from the finished object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_components.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace {

class TweenComponents : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterRendererTypes();
    engine::RegisterTweenTypes();
  }
  engine::SceneObject* Build(const std::string& doc) {
    std::string error;
    auto tmpl = engine::Template::Parse(doc, "pulse.template", nullptr, &error);
    EXPECT_TRUE(tmpl) << error;
    // A failed parse is recorded above but does not end the test, so this gives null and the
    // caller must check it.
    return tmpl ? engine::Instantiate(*tmpl) : nullptr;
  }
};

// A document carries a pulsing scale and a fade; they run when the object is enabled and stop
// when it is disabled.
TEST_F(TweenComponents, DocumentTweensPlayWhileEnabled) {
  auto* o = Build(R"({"objects": [{"id": 1, "name": "Button", "components": [
      {"id": 2, "type": "SpriteRenderer", "fields": {}},
      {"id": 3, "type": "ScaleTween", "fields": {"from": [1, 1, 1], "to": [2, 2, 2],
        "duration": 1, "loops": -1, "loopType": 1}},
      {"id": 4, "type": "AlphaTween", "fields": {"from": 1, "to": 0, "duration": 0.5}}]}]})");
  ASSERT_TRUE(o);
  auto* sprite = o->GetComponent<engine::SpriteRenderer>();
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(o->transform()->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(sprite->color().a, 0);
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(o->transform()->localScale().x, 1.5f);  // on the way back
  auto* pulse = o->GetComponent<engine::ScaleTween>();
  EXPECT_TRUE(pulse->IsPlaying());
  o->SetActive(false);
  EXPECT_FALSE(pulse->IsPlaying());
  // The fade ended by itself after 0.5 s, and disabling removes the pulse altogether instead of
  // leaving it paused, so no tween is left.
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(TweenComponents, UnknownFieldIsAnErrorNamingThePlace) {
  std::string error;
  auto tmpl = engine::Template::Parse(
      R"({"objects": [{"id": 1, "name": "A", "components": [
          {"id": 2, "type": "PositionTween", "fields": {"speed": 3}}]}]})",
      "bad.template", nullptr, &error);
  ASSERT_TRUE(tmpl);
  // The JSON is well formed, so parsing succeeds; the unknown field is found when the object is
  // instantiated, which then gives null and logs the template's name.
  EXPECT_EQ(engine::Instantiate(*tmpl), nullptr);
  EXPECT_TRUE(Logged("bad.template"));
}

}  // namespace
