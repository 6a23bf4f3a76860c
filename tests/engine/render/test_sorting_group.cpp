#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color32;
using engine::SceneObject;
using engine::SortingGroup;
using engine::SpriteRenderer;
using render_test::Near;
using render_test::SolidTexture;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class SortingGroups : public render_test::RenderTest {
 public:
  SpriteRenderer* AddSprite(Color32 colour, int order, engine::Vec3 at = {0, 0, 0},
                            SceneObject* parent = nullptr, int size = 8) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = SolidTexture(size, size, colour);
    sprite->rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    sprite->pixelsPerUnit = 16;
    auto* o = SceneObject::Create("Sprite");
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingOrder(order);
    return r;
  }
};

// Red (order 0) and green (order 2) sit below a group; loose blue has order 1. Grouped, the
// pair sorts as one at the group's order, and inside it by their own orders. A long list
// (sorted by the other path) must agree.
TEST_F(SortingGroups, GroupedRenderersSortAsOneUnit) {
  OrthoCamera();
  auto* holder = SceneObject::Create("Group");
  auto* group = holder->AddComponent<SortingGroup>();
  auto* red = AddSprite(kRed, 0, {0, 0, 0}, holder);
  AddSprite(kGreen, 2, {0, 0, 0}, holder);
  AddSprite(kBlue, 1);
  struct Case {
    bool grouped;
    int groupOrder;
    int redOrder;
    Color32 top;
  };
  const std::vector<Case> cases = {
      {false, 0, 0, kGreen},  // plain orders: green 2 over blue 1 over red 0
      {true, 0, 0, kBlue},    // the whole group under blue
      {true, 2, 0, kGreen},   // the whole group over blue, green over red inside it
      {true, 2, 5, kRed},     // inside the group red now leads
      {true, 0, 5, kBlue},    // red's own order no longer lifts it over blue
  };
  for (int fillers : {0, 80}) {
    std::vector<SpriteRenderer*> extra;
    for (int i = 0; i < fillers; ++i)
      extra.push_back(AddSprite({7, 7, 7, 255}, i % 5 - 2, {-0.9f, -0.9f, 0}, nullptr, 1));
    for (const Case& c : cases) {
      group->SetEnabled(c.grouped);
      group->sortingOrder = c.groupOrder;
      red->SetSortingOrder(c.redOrder);
      EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), c.top))
          << fillers << " fillers, grouped " << c.grouped << " at " << c.groupOrder << ", red "
          << c.redOrder;
    }
    for (auto* r : extra) engine::DestroyNow(r->sceneObject());
  }
}

// Two groups at the same order and place do not interleave: one draws wholly after the other.
TEST_F(SortingGroups, GroupsAtTheSamePlaceDoNotInterleave) {
  OrthoCamera();
  auto* a = SceneObject::Create("A");
  a->AddComponent<SortingGroup>();
  auto* b = SceneObject::Create("B");
  b->AddComponent<SortingGroup>();
  AddSprite(kRed, 0, {0, 0, 0}, a);
  AddSprite(kGreen, 9, {0.25f, 0, 0}, a);
  AddSprite(kBlue, 5, {0, 0, 0}, b);
  auto shot = Frame();
  const Color32 left = shot->GetPixel(13, 16);    // red or blue only
  const Color32 middle = shot->GetPixel(17, 16);  // all three overlap here
  if (Near(left, kRed)) {
    EXPECT_TRUE(Near(middle, kGreen));  // A after B: A's top sprite wins
  } else {
    EXPECT_TRUE(Near(left, kBlue));
    EXPECT_TRUE(Near(middle, kBlue));  // B after A: blue covers green too
  }
}

}  // namespace
