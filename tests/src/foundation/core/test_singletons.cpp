/*
 * Checks how two singleton bases create, adopt and drop their instance. The component kind lives
 * on a scene object under a shared "Boot" root, takes over a component already placed there and
 * destroys later duplicates. The plain kind is an ordinary object held by shared pointer. The test
 * types record what Init saw, which fixes the order of the construction steps.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "src/foundation/core/mono_singleton.h"
#include "src/foundation/core/singleton.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

struct GameManager : MonoSingleton<GameManager> {
  int inits = 0;
  bool parentedAtInit = true;
  void Init() override {
    ++inits;
    parentedAtInit = transform()->parent() != nullptr;
  }
};
// A second manager type, used to show that both share one Boot object.
struct Updater : MonoSingleton<Updater> {};

class Singletons : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Types::Register<GameManager>("GameManager").Base<engine::Behaviour>();
  }
};

TEST_F(Singletons, FirstRequestBuildsBootAndChild) {
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  engine::SceneObject* boot = engine::SceneObject::Find("Boot");
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->scene(), engine::Scenes::Kept()) << "the root is kept across scene loads";
  EXPECT_EQ(gm->sceneObject()->name(), "GameManager");
  EXPECT_EQ(gm->transform()->parent(), boot->transform());
  EXPECT_EQ(gm->inits, 1);
  EXPECT_FALSE(gm->parentedAtInit) << "Init runs before the object is placed under Boot";
  EXPECT_EQ(GameManager::Instance(), gm);
  Updater::Instance();
  EXPECT_EQ(boot->transform()->childCount(), 2);
}

TEST_F(Singletons, PlacedComponentIsAdoptedAndDuplicatesGo) {
  auto* boot = engine::SceneObject::Create("Boot");
  auto* placed = engine::SceneObject::Create("placed");
  // Placed under Boot before the component is added, since that is where the manager's own object
  // would hang.
  placed->transform()->SetParent(boot->transform());
  auto* gm = placed->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), gm);
  // The two are Boot and "placed"; a manager built afresh would make three.
  EXPECT_EQ(engine::SceneObject::FindAllWithTag("Untagged").size(), 2u) << "nothing created";
  auto* dupObject = engine::SceneObject::Create("dup");
  dupObject->transform()->SetParent(boot->transform());
  auto* dup = dupObject->AddComponent<GameManager>();
  // Init is skipped for a duplicate, so its side effects do not happen twice.
  EXPECT_EQ(dup->inits, 0);
  EXPECT_TRUE(Logged("Destroy unused instances of GameManager   Boot has/have 2 child(ren)"));
  Frames(1);
  EXPECT_EQ(engine::SceneObject::Find("dup"), nullptr);
  EXPECT_EQ(GameManager::Instance(), gm) << "the first instance stays";
  EXPECT_TRUE(GameManager::IsQuitting()) << "a destroyed duplicate sets the flag";
}

TEST_F(Singletons, DestroySelfMeansNoneForTheRun) {
  GameManager* gm = GameManager::Instance();
  gm->DestroySelf();
  EXPECT_EQ(GameManager::Instance(), nullptr) << "same frame: no second manager";
  Frames(1);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(engine::SceneObject::Find("GameManager"), nullptr);
}

struct Plain : Singleton<Plain> {
  int inits = 0;
  bool disposed = false;
  bool sawSelf = false;
  void Init() override {
    ++inits;
    // True if the instance is already stored when Init runs, so Init may call Instance without
    // building another.
    sawSelf = Instance() == this;
  }
  void Dispose() override { disposed = true; }
};

TEST_F(Singletons, PlainSingletonReleaseBuildsFresh) {
  // Holding a shared pointer keeps the first object alive past Release: its fields stay readable
  // and its address cannot be reused by the second.
  auto first = Plain::InstanceShared();
  EXPECT_EQ(first->inits, 1);
  EXPECT_TRUE(first->sawSelf);
  Plain::Release();
  Plain* second = Plain::Instance();
  EXPECT_NE(second, first.get());
  EXPECT_EQ(second->inits, 1);
  EXPECT_FALSE(first->disposed) << "Release does not dispose";
}

}  // namespace
}  // namespace mossbay
