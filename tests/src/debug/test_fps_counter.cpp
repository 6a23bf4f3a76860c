#include <gtest/gtest.h>

#include "src/debug/fps_counter.h"
#include "tests/src/debug/debug_fixture.h"

namespace debug_test {
namespace {

using mossbay::FPSCounter;

// After the first period each shows the frame rate of a steady frame time (30 frames in half a
// second at 60 a second).
TEST_F(DebugTest, TheFrameRateLabelShowsTheRateOfAFixedFrameTime) {
  engine::DebugTools::SetSwitch(true);
  struct Case {
    float dt;
    const char* text;
  } cases[] = {{1.f / 60, "60 FPS"}, {1.f / 30, "30 FPS"}, {1.f / 64, "64 FPS"}, {0.25f, "4 FPS"}};
  for (const Case& c : cases) {
    engine::SceneObject* o = engine::SceneObject::Create("FPSCounter");
    FPSCounter* fps = o->AddComponent<FPSCounter>();
    Frames(static_cast<int>(2.1f / c.dt), c.dt);
    EXPECT_EQ(fps->m_Text, c.text) << c.dt;
    engine::DestroyNow(o);
  }
}

TEST_F(DebugTest, WithoutTheDebugToolsTheLabelsObjectGoesBeforeItsFirstFrame) {
  engine::SceneObject* holder = engine::SceneObject::Create("Overlay");
  const engine::Ref<engine::SceneObject> ref(holder);
  engine::SceneObject* label = engine::SceneObject::Create("Label");
  label->transform()->SetParent(holder->transform(), false);
  FPSCounter* fps = label->AddComponent<FPSCounter>();
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(fps == nullptr || engine::Gui::DrawerCount() == 0u);
}

}  // namespace
}  // namespace debug_test
