/*
 * Small object trees are built by hand to check the helpers that look up children, switch them on
 * and off, convert between spaces and combine or copy placements. Parents get offsets and scales
 * that make local and world results differ, so a helper working in the wrong space fails. Null
 * objects and transforms are part of most tests, because the helpers answer them with a fixed
 * value or do nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "src/scripting/utils/game_utils_objects.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace G = mossbay::GameUtils;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// Each axis is compared on its own with a tolerance, since conversions through scales and
// rotations are not exact in floats; the text names the failing case.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class GameUtilsObjects : public testing_support::EngineTest {
 public:
  SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    // Passing false keeps the new child's local values instead of its world placement.
    // SpaceConversions needs this: a child of a parent scaled by 2 must keep its own scale of 1.
    o->transform()->SetParent(parent->transform(), false);
    return o;
  }
};

// Paths walk one direct child per part, splitting at every character of the separator; the
// last part of FindGameObjectStartWith matches a direct child's name by prefix or substring.
TEST_F(GameUtilsObjects, PathLookups) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* b = Child(Child(root, "A"), "B");
  Child(b, "C");
  // The child with an empty name gives the empty path something to find, as an empty path still
  // counts as one empty part.
  Child(root, "");
  SceneObject* panel = Child(root, "Panel");
  Child(Child(panel, "Header"), "Item9");
  // MyItem2 comes before Item1 so that the two search types differ: the substring search stops
  // here, while the prefix search goes on to Item1. Item9 lies one level deeper and must not be
  // found from Panel.
  Child(panel, "MyItem2");
  Child(panel, "Item1");

  struct Case {
    const char* path;
    const char* separator;
    const char* found;  // null: none
  };
  // With "./" either character splits, so "A.B/C" has three parts. The wide slash takes several
  // bytes but must count as one character. Doubled and trailing separators produce an empty part,
  // which fails because neither A nor C has a child without a name. An empty separator leaves
  // "A/B" whole, and no child is called that.
  const Case byName[] = {
      {"A/B/C", "/", "C"},      {"A/X/C", "/", nullptr}, {"A.B", "./", "B"},
      {"A.B/C", "./", "C"},     {"A／B", "／", "B"},     {"", "/", ""},
      {"B", "/", nullptr},      {"A//B", "/", nullptr},  {"A/B", "", nullptr},
      {"A/B/C/", "/", nullptr},
  };
  for (const Case& c : byName) {
    SceneObject* got = G::FindGameObjectByName(root, c.path, c.separator);
    // Null means that nothing may be found, whereas an empty string is a real expected name, so
    // the pointer is tested and not the text.
    if (c.found) {
      ASSERT_NE(got, nullptr) << c.path;
      EXPECT_EQ(got->name(), c.found) << c.path;
    } else {
      EXPECT_EQ(got, nullptr) << c.path;
    }
  }
  EXPECT_EQ(G::FindGameObjectByName(nullptr, "A"), nullptr);

  using T = G::StringSearchType;
  struct StartCase {
    const char* path;
    T type;
    const char* found;
  };
  const StartCase byStart[] = {
      {"Panel/Item", T::Contains, "MyItem2"}, {"Panel/Item", T::StartWith, "Item1"},
      {"Panel/Zed", T::StartWith, nullptr},   {"Nope/Item", T::Contains, nullptr},
      {"Pan", T::StartWith, "Panel"},         {"Panel/Header/Item", T::StartWith, "Item9"},
  };
  for (const StartCase& c : byStart) {
    SceneObject* got = G::FindGameObjectStartWith(root, c.path, c.type);
    if (c.found) {
      ASSERT_NE(got, nullptr) << c.path;
      EXPECT_EQ(got->name(), c.found) << c.path;
    } else {
      EXPECT_EQ(got, nullptr) << c.path;
    }
  }
  // An object being destroyed is no longer found.
  engine::Destroy(G::FindGameObjectStartWith(root, "Panel/Item", T::Contains));
  // No frame has run since the destroy call, so the lookup itself has to pass over the dying
  // object and go on to the next match.
  EXPECT_EQ(G::FindGameObjectStartWith(root, "Panel/Item", T::Contains)->name(), "Item1");
}

// Activation by object or by child name; absent parents and empty names change nothing.
TEST_F(GameUtilsObjects, ActivationByObjectAndByName) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* a = Child(root, "A");
  G::ActiveGameObject(root, "A", false);
  EXPECT_FALSE(a->activeSelf());
  // A is inactive at this point and these calls all ask for true, so one that wrongly reached it
  // would switch it on.
  G::ActiveGameObject(root, "", true);
  G::ActiveGameObject(nullptr, "A", true);
  G::ActiveGameObject(nullptr, true);
  EXPECT_FALSE(a->activeSelf());
  G::ActiveGameObject(a, true);
  EXPECT_TRUE(a->activeSelf());
}

// World points move into a transform's own or parent space and back; without a transform, or
// without a parent when the parent space is asked for, the point stays as it is.
TEST_F(GameUtilsObjects, SpaceConversions) {
  SceneObject* parent = SceneObject::Create("Parent");
  // With this offset and scale, the child's local {1, 2, 3} lies at world {12, 4, 6}.
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalScale(Vec3{2});
  SceneObject* child = Child(parent, "Child");
  child->transform()->SetLocalPosition({1, 2, 3});
  const Transform* c = child->transform();
  const Transform* p = parent->transform();

  struct Case {
    const char* what;
    std::function<Vec3()> run;
    Vec3 want;
  };
  // World {14, 4, 6} becomes {2, 2, 3} in the parent's space, since (14 - 10) / 2 is 2, and {1, 0,
  // 0} in the child's own after taking off {1, 2, 3}. Without a transform, a given point comes
  // back unchanged, but the form that takes no point has nothing to return and answers ErrVector3.
  const Case cases[] = {
      {"world to parent space",
       [&] {
         return G::World2Location(c, {14, 4, 6});
       },
       {2, 2, 3}},
      {"world to own space",
       [&] {
         return G::World2Location(c, {14, 4, 6}, true);
       },
       {1, 0, 0}},
      {"root keeps the point",
       [&] {
         return G::World2Location(p, {5, 6, 7});
       },
       {5, 6, 7}},
      {"root own space",
       [&] {
         return G::World2Location(p, {12, 2, 0}, true);
       },
       {1, 1, 0}},
      {"no transform",
       [&] {
         return G::World2Location(nullptr, {5, 6, 7}, true);
       },
       {5, 6, 7}},
      {"world position", [&] { return G::Location2World(c); }, {12, 4, 6}},
      {"no transform, position", [&] { return G::Location2World(nullptr); }, G::ErrVector3},
      {"own space to world",
       [&] {
         return G::Location2World(c, {1, 0, 0}, true);
       },
       {14, 4, 6}},
      {"parent space to world",
       [&] {
         return G::Location2World(c, {2, 2, 3});
       },
       {14, 4, 6}},
      {"root parent space",
       [&] {
         return G::Location2World(p, {1, 1, 1});
       },
       {1, 1, 1}},
      {"no transform, point",
       [&] {
         return G::Location2World(nullptr, {1, 2, 3});
       },
       {1, 2, 3}},
      {"screen point",
       [&] {
         return G::GetTGUIScreenPoint({1, 2, 3});
       },
       {0, 0, 0}},
  };
  for (const Case& k : cases) ExpectVec(k.run(), k.want, k.what);
}

// The single-component helpers answer a new local position and never move the transform.
TEST_F(GameUtilsObjects, LocalPositionHelpers) {
  SceneObject* o = SceneObject::Create("O");
  o->transform()->SetLocalPosition({1, 2, 3});
  const Transform* t = o->transform();
  using P = G::PointType;
  struct Case {
    P type;
    Vec3 want;
  };
  // One axis takes the 5 and the other two keep their values. P::w is a known type without a
  // position axis and gives the error vector, while values outside the enum return the position
  // unchanged.
  const Case cases[] = {
      {P::x, {5, 2, 3}},     {P::y, {1, 5, 3}}, {P::z, {1, 2, 5}},
      {P::w, G::ErrVector3}, {P{7}, {1, 2, 3}}, {P{-1}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ExpectVec(G::OnlySetOneTransform(t, 5, c.type), c.want, std::to_string(int(c.type)));
  }
  ExpectVec(G::OnlySetOneTransform(nullptr, 5, P::x), G::ErrVector3);
  ExpectVec(G::OnlySetXYTransform(7, 8, t), {7, 8, 3});
  // The offsets are added to the current x and y, 1 + 7 and 2 + 8, and z is kept.
  ExpectVec(G::OnlyAddXYTransform(7, 8, t), {8, 10, 3});
  ExpectVec(G::OnlySetXYTransform(7, 8, nullptr), G::ErrVector3);
  ExpectVec(G::OnlyAddXYTransform(7, 8, nullptr), G::ErrVector3);
  ExpectVec(t->localPosition(), {1, 2, 3});
}

// Scales multiply and Euler angles add up the ancestors to the given one, inclusive; an object
// that is no ancestor gives the own value, no parent the whole chain.
TEST_F(GameUtilsObjects, ParentTreeScaleAndAngles) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* mid = Child(root, "Mid");
  SceneObject* go = Child(mid, "Go");
  SceneObject* other = SceneObject::Create("Other");
  // Each scale differs on at least one axis from its neighbours, so a level that is skipped or
  // counted twice changes the product.
  root->transform()->SetLocalScale({2, 2, 2});
  mid->transform()->SetLocalScale({3, 1, 1});
  go->transform()->SetLocalScale({0.5f, 1, 4});
  root->transform()->SetLocalEulerAngles({0, 0, 10});
  mid->transform()->SetLocalEulerAngles({0, 0, 20});
  go->transform()->SetLocalEulerAngles({0, 0, 30});
  const Transform* g = go->transform();
  struct Case {
    const Transform* parent;
    Vec3 scale;
    Vec3 angles;
  };
  // Up to Mid the x scale is 0.5 * 3 = 1.5 and the angle 30 + 20 = 50; Root brings them to 3 and
  // 60. Passing the object itself counts its own value once, not twice.
  const Case cases[] = {
      {mid->transform(), {1.5f, 1, 4}, {0, 0, 50}},
      {root->transform(), {3, 2, 8}, {0, 0, 60}},
      {other->transform(), {0.5f, 1, 4}, {0, 0, 30}},
      {nullptr, {3, 2, 8}, {0, 0, 60}},
      {g, {0.5f, 1, 4}, {0, 0, 30}},
  };
  for (const Case& c : cases) {
    const std::string what = c.parent ? c.parent->sceneObject()->name() : "none";
    ExpectVec(G::GetParentTreeScale(g, c.parent), c.scale, what);
    ExpectVec(G::GetParentTreeEulerAngles(g, c.parent), c.angles, what);
  }
  // Without an object the results are the neutral values, 1 for a product and 0 for a sum.
  ExpectVec(G::GetParentTreeScale(nullptr, nullptr), {1, 1, 1});
  ExpectVec(G::GetParentTreeEulerAngles(nullptr, nullptr), {0, 0, 0});
}

// CopyTransform copies local or world placement, and always the local scale.
TEST_F(GameUtilsObjects, CopyTransformLocalOrWorld) {
  SceneObject* fromParent = SceneObject::Create("FromParent");
  // The offset of 5 separates the two modes: From is at {1, 2, 3} locally but at {6, 2, 3} in the
  // world. To has no parent, so its local and world positions are the same.
  fromParent->transform()->SetLocalPosition({5, 0, 0});
  SceneObject* from = Child(fromParent, "From");
  from->transform()->SetLocalPosition({1, 2, 3});
  from->transform()->SetLocalEulerAngles({0, 0, 45});
  from->transform()->SetLocalScale({2, 3, 4});
  SceneObject* to = SceneObject::Create("To");

  G::CopyTransform(to->transform(), from->transform(), true);
  ExpectVec(to->transform()->localPosition(), {1, 2, 3});
  ExpectVec(to->transform()->localEulerAngles(), {0, 0, 45});
  ExpectVec(to->transform()->localScale(), {2, 3, 4});

  G::CopyTransform(to->transform(), from->transform(), false);
  ExpectVec(to->transform()->position(), {6, 2, 3});
  // A null on either side makes the call do nothing, and the check after both calls confirms that
  // To has not moved.
  G::CopyTransform(to->transform(), nullptr);
  G::CopyTransform(nullptr, from->transform());
  ExpectVec(to->transform()->position(), {6, 2, 3});
}

}  // namespace
