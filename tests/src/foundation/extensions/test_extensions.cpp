#include "src/foundation/extensions/extensions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

using Ext = CorvanaMain::Extensions;
using engine::SceneObject;
using engine::Transform;

class ExtensionsTest : public testing_support::EngineTest {
 public:
  SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform());
    return o;
  }
};

// c under b under the root a: the object path has no leading "/", the transform path has one,
// and the lookup takes only the form without it.
TEST_F(ExtensionsTest, HierarchyPathsAndLookup) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = Child(a, "b");
  SceneObject* c = Child(b, "c");
  SceneObject* other = SceneObject::Create("a");  // a later root of the same name is not used
  Child(other, "x");

  EXPECT_EQ(Ext::GetHierarchyPath(c), "a/b/c");
  EXPECT_EQ(Ext::GetHierarchyPath(c->transform()), "/a/b/c");
  EXPECT_EQ(Ext::GetHierarchyPath(a), "a");
  EXPECT_EQ(ORVEL::Extensions::GetHierarchyPath(c), "a/b/c");

  const std::vector<std::pair<std::string, Transform*>> cases = {
      {"a/b/c", c->transform()},
      {"a/b", b->transform()},
      {"a", a->transform()},
      {"/a/b/c", nullptr},
      {"a/x/c", nullptr},
      {"a/x", nullptr},
      {"", nullptr},
      {"a/b/c/", nullptr},
      {"a//b", nullptr},
      {"A/b/c", nullptr},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(Ext::FindByHierarchyPath(path), expected) << path;
  }
}

// Objects marked for destruction are skipped by the lookup, as by every engine lookup.
TEST_F(ExtensionsTest, LookupSkipsObjectsBeingDestroyed) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* first = Child(a, "b");
  SceneObject* second = Child(a, "b");
  engine::Destroy(first);
  EXPECT_EQ(Ext::FindByHierarchyPath("a/b"), second->transform());
}

// The first element of each key wins, in source order, and every pass starts afresh.
TEST_F(ExtensionsTest, DistinctByIsLazyAndKeepsFirstOfEachKey) {
  const std::vector<std::pair<int, std::string>> source = {
      {1, "one"}, {2, "two"}, {1, "uno"}, {3, "three"}, {2, "dos"}};
  int calls = 0;
  auto view = Ext::DistinctBy(source, [&calls](const auto& p) {
    ++calls;
    return p.first;
  });
  EXPECT_EQ(calls, 0) << "nothing is read before the view is walked";

  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::string> names;
    for (const auto& p : view) names.push_back(p.second);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"})) << "pass " << pass;
  }
  const std::vector<int> none;
  auto empty = Ext::DistinctBy(none, [](int v) { return v; });
  EXPECT_EQ(empty.begin(), empty.end());
}

// An empty list gives none; otherwise every index in range can come up, and nothing else.
TEST_F(ExtensionsTest, GetRandomDrawsFromTheWholeList) {
  EXPECT_FALSE(Ext::GetRandom(std::vector<int>{}));
  const std::vector<int> list = {10, 20, 30};
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    const std::optional<int> v = Ext::GetRandom(list);
    ASSERT_TRUE(v);
    seen.insert(*v);
  }
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30}));
}

TEST_F(ExtensionsTest, EmptinessOfAbsentAndPresentCollections) {
  const std::vector<int> empty;
  const std::vector<int> one = {1};
  const std::shared_ptr<std::vector<int>> absent;
  const std::optional<std::vector<int>> noList;
  const std::map<std::string, int> map = {{"k", 1}};

  EXPECT_TRUE(Ext::IsEmpty(nullptr));
  EXPECT_TRUE(Ext::IsEmpty(absent));
  EXPECT_TRUE(Ext::IsEmpty(noList));
  EXPECT_TRUE(Ext::IsEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_TRUE(Ext::IsEmpty(empty));
  EXPECT_TRUE(Ext::IsEmpty(&empty));
  EXPECT_FALSE(Ext::IsEmpty(one));
  EXPECT_FALSE(Ext::IsEmpty(&one));
  EXPECT_FALSE(Ext::IsEmpty(map));

  EXPECT_FALSE(Ext::IsNotEmpty(nullptr));
  EXPECT_FALSE(Ext::IsNotEmpty(absent));
  EXPECT_FALSE(Ext::IsNotEmpty(empty));
  EXPECT_TRUE(Ext::IsNotEmpty(one));
  EXPECT_TRUE(Ext::IsNotEmpty(std::make_shared<std::vector<int>>(one)));
}

class Marker : public engine::Behaviour {};

TEST_F(ExtensionsTest, GetOrAddComponentAddsOnce) {
  SceneObject* o = SceneObject::Create("o");
  Marker* added = Ext::GetOrAddComponent<Marker>(o->transform());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Ext::GetOrAddComponent<Marker>(o->transform()), added);
  EXPECT_EQ(o->GetComponents<Marker>().size(), 1u);
}

}  // namespace
}  // namespace mossbay
