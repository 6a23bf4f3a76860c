#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/engine/assets/package_fixture.h"

namespace {

using engine::Package;
using engine::PackageWriter;
using engine::TextAsset;

class PackageAsync : public assetstest::PackageTest {
 public:
  std::filesystem::path Sample(const std::string& file) {
    PackageWriter w("async/" + file);
    w.AddAsset("assets/a.txt", "alpha");
    w.AddScene("AsyncLevel", "assets/level.scene", R"({"objects": [{"name": "LevelRoot"}]})");
    return WritePackage(w, file);
  }
  static void LetWorkerFinish() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
};

// The load finishes on the main thread: never done before a frame ends, then done with the
// package loaded and its scenes found.
TEST_F(PackageAsync, LoadsAcrossFrames) {
  auto op = Package::LoadFromFileAsync(Sample("one"));
  LetWorkerFinish();
  EXPECT_FALSE(op->IsDone());
  EXPECT_FALSE(op->package());
  EXPECT_TRUE(Package::AllLoaded().empty());
  ASSERT_TRUE(FramesUntilDone(*op));
  ASSERT_TRUE(op->package());
  EXPECT_FLOAT_EQ(op->Progress(), 1.f);
  EXPECT_EQ(op->package()->packageName(), "async/one");
  EXPECT_EQ(Package::AllLoaded().size(), 1u);

  auto scene = engine::Scenes::LoadAsync("AsyncLevel");
  ASSERT_TRUE(FramesUntilDone(*scene));
  EXPECT_FALSE(scene->failed());
  EXPECT_NE(engine::SceneObject::Find("LevelRoot"), nullptr);
}

// Failed asynchronous loads are done too, with no package and the reason logged.
TEST_F(PackageAsync, FailedLoadsFinishEmpty) {
  auto file = Sample("twice");
  auto missing = Package::LoadFromFileAsync(PackagePath("missing"));
  auto first = Package::LoadFromFileAsync(file);
  auto second = Package::LoadFromFileAsync(file);  // both in flight: the later one loses
  ASSERT_TRUE(FramesUntilDone(*missing));
  ASSERT_TRUE(FramesUntilDone(*first));
  ASSERT_TRUE(FramesUntilDone(*second));
  EXPECT_FALSE(missing->package());
  EXPECT_TRUE(Logged(PackagePath("missing").string()));
  EXPECT_NE(first->package() == nullptr, second->package() == nullptr);
  EXPECT_TRUE(Logged("is already loaded"));

  auto third = Package::LoadFromFileAsync(file);  // refused at once, done at the frame's end
  EXPECT_FALSE(third->IsDone());
  Frames(1);
  EXPECT_TRUE(third->IsDone());
  EXPECT_FALSE(third->package());
}

// An asset request is read on a worker and done at the end of a frame, sharing the asset with
// synchronous loads; a missing asset or an unloaded package answers none.
TEST_F(PackageAsync, AssetRequestsAcrossFrames) {
  auto pkg = Package::LoadFromFile(Sample("assets"));
  ASSERT_TRUE(pkg);
  auto request = pkg->LoadAssetAsync("Assets/A.txt", typeid(TextAsset));
  auto missing = pkg->LoadAssetAsync("assets/none.txt", typeid(TextAsset));
  LetWorkerFinish();
  EXPECT_FALSE(request->IsDone());
  ASSERT_TRUE(FramesUntilDone(*request));
  ASSERT_TRUE(request->asset());
  EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(request->asset())->text(), "alpha");
  EXPECT_EQ(pkg->LoadAsset<TextAsset>("assets/a.txt"), request->asset());
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->asset());

  auto cached = pkg->LoadAssetAsync("assets/a.txt", typeid(engine::Object));
  ASSERT_TRUE(FramesUntilDone(*cached));
  EXPECT_EQ(cached->asset(), request->asset());

  auto late = pkg->LoadAssetAsync("assets/a.txt", typeid(TextAsset));
  pkg->Unload(false);
  ASSERT_TRUE(FramesUntilDone(*late));
  EXPECT_FALSE(late->asset());
}

}  // namespace
