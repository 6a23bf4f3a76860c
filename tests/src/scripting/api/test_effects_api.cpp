/*
 * Paints from Lua on a real render context. The fixture registers the renderer and effect types
 * and sets a 32 x 32 screen, then one script sets up a canvas, draws, clears and reads its state
 * back through globals.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "src/effects/effect_types.h"
#include "src/effects/paint.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class EffectsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    // Painting needs a GL context, and without one GTEST_SKIP leaves SetUp here and the test body
    // is not run.
    if (!engine::RenderContext::Acquire()) GTEST_SKIP() << "no GL ES 3 context";
    engine::RegisterRendererTypes();
    mossbay::RegisterEffectTypes();
    engine::Screen::SetSize(32, 32);
  }
};

// Scripts add a canvas, set its brush, mode and size, stroke it and read its canvas back; bad
// modes and sizes are Lua errors.
TEST_F(EffectsApiTest, ScriptsPaintOnACanvas) {
  // Some settings change on the way in. SetMode(Scratch) turns the black brush white, so its red
  // reads 1, and a drawSpacing of 0 becomes 1. Scratch reads back as the number 2, and the sorting
  // order set on the painter shows up on the object's MeshRenderer.
  Run(R"(
    local o = SceneObject.Create("Canvas")
    local p = o:AddComponent("Paint")
    p.startClearWithScratchTexture = false
    p:ClearWithNewSize(64, 32, {r = 1, g = 1, b = 1, a = 1})
    p.brushColor = {r = 0, g = 0, b = 0, a = 1}
    p:SetMode(Paint.Mode.Scratch)
    white = p.brushColor.r
    p.drawSpacing = 0
    spacing = p.drawSpacing
    p:DrawLine({x = 0, y = 0, z = 0})
    p:RenderTempToCanvas()
    p:Clear()
    width = p:GetCanvasRenderTexture().width
    mode = p.mode
    p.sortingOrder = 3
    order = o:GetComponent("MeshRenderer").sortingOrder
    badMode = pcall(function() p:SetMode(9) end)
    badSize = pcall(function() p:ClearWithNewSize(0, 4, {r = 1, g = 1, b = 1, a = 1}) end))");
  EXPECT_EQ(std::get<double>(Global("white")), 1);
  EXPECT_EQ(std::get<std::int64_t>(Global("spacing")), 1);
  EXPECT_EQ(std::get<std::int64_t>(Global("width")), 64);
  EXPECT_EQ(std::get<std::int64_t>(Global("mode")), 2);
  EXPECT_EQ(std::get<std::int64_t>(Global("order")), 3);
  EXPECT_EQ(std::get<bool>(Global("badMode")), false);
  EXPECT_EQ(std::get<bool>(Global("badSize")), false);
}

}  // namespace
}  // namespace scriptapitest
