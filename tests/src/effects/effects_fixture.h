// Fixture for the effect tests: the render fixture with the effect types described, and helpers
// that read render textures back pixel by pixel.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/immediate.h"
#include "engine/render/render_texture.h"
#include "src/effects/effect_types.h"
#include "tests/engine/render/render_fixture.h"

namespace effects_test {

class EffectsTest : public render_test::RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    mossbay::RegisterEffectTypes();
  }
};

// Every pixel of the render texture, row by row from the bottom.
inline std::vector<engine::Color32> Pixels(const engine::RenderTexture& rt) {
  std::vector<engine::Color32> out;
  engine::ReadBack(rt, 0, 0, rt.width(), rt.height(), out);
  return out;
}

inline engine::Color32 PixelAt(const engine::RenderTexture& rt, int x, int y) {
  std::vector<engine::Color32> out;
  engine::ReadBack(rt, x, y, 1, 1, out);
  return out.empty() ? engine::Color32{} : out[0];
}

}  // namespace effects_test
