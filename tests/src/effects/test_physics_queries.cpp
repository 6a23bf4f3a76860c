/*
 * Casts rays along +z through three objects and compares the names hit, in the order they come
 * back, with an expected string. The objects are a sprite with a collider, a sprite alone and a
 * collider on another layer, so one scene shows when collider, renderer bounds or mask decides the
 * answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/sprite_renderer.h"
#include "src/effects/effect_queries.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Vec3;

class PhysicsQueriesTest : public effects_test::EffectsTest {};

// Colliders answer within the mask; an object with a collider is hit only where the collider
// is, one without any by its renderer's bounds.
TEST_F(PhysicsQueriesTest, CollidersFirstRenderersForTheRest) {
  engine::RegisterPhysics3DTypes();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = render_test::SolidTexture(1, 1, {255, 255, 255, 255});
  sprite->rect = {0, 0, 1, 1};
  sprite->pixelsPerUnit = 0.25f;  // four units wide
  auto* both = engine::SceneObject::Create("Both");
  both->transform()->SetPosition({0, 0, 2});
  both->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  // The box reaches only 0.25 to either side of x = 0, well inside the four-unit sprite, so the
  // ray at x = 1.5 tells the two shapes apart.
  both->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f);
  auto* plain = engine::SceneObject::Create("Plain");
  plain->transform()->SetPosition({3, 0, 4});
  plain->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  auto* masked = engine::SceneObject::Create("Masked");
  masked->SetLayer(4);
  masked->transform()->SetPosition({0, 0, 6});
  masked->AddComponent<engine::BoxCollider>();
  Frames(1);
  const struct {
    float x;
    std::int32_t mask;
    const char* expected;
  } cases[] = {
      {0, -1, "Both Masked"},
      {0, ~(1 << 4), "Both"},
      {1.5f, -1, "Plain"},  // inside Both's picture, outside its collider
      {6, -1, ""},
  };
  for (const auto& c : cases) {
    std::string names;
    const engine::Ray ray({c.x, 0, -10}, {0, 0, 1});
    // Names are joined in result order, so "Both Masked" also demands the hit at z = 2 before the
    // one at z = 6.
    for (const auto& h : mossbay::EffectQueries::Current().RaycastAll(ray, 100, c.mask))
      names += (names.empty() ? "" : " ") + h.object->name();
    EXPECT_EQ(names, c.expected) << c.x;
  }
}

}  // namespace
