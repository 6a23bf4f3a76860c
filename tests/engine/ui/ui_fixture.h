// Fixture for UI tests: a fresh engine, the UI types registered, helpers that build canvases
// and elements, and small expected images compared with rendered frames.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/render/render_fixture.h"

namespace ui_test {

inline engine::UiTransform* Ui(engine::SceneObject* o) {
  return static_cast<engine::UiTransform*>(o->transform());
}

// A UI element below `parent` with the given anchors, pivot, size and position.
inline engine::SceneObject* Element(engine::SceneObject* parent, engine::Vec2 anchorMin,
                                    engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 size,
                                    engine::Vec2 at = {0, 0}, const char* name = "Element") {
  auto* o = engine::SceneObject::CreateUi(name);
  if (parent) o->transform()->SetParent(parent->transform(), false);
  auto* t = Ui(o);
  t->SetAnchorMin(anchorMin);
  t->SetAnchorMax(anchorMax);
  t->SetPivot(pivot);
  t->SetSizeDelta(size);
  t->SetAnchoredPosition(at);
  return o;
}

inline engine::Canvas* OverlayCanvas(const char* name = "Canvas") {
  auto* o = engine::SceneObject::CreateUi(name);
  return o->AddComponent<engine::Canvas>();
}

// An image of one colour filling the element (stretched when the anchors differ).
inline engine::Image* Solid(engine::SceneObject* parent, engine::Color c, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 size, engine::Vec2 at = {0, 0},
                            engine::Vec2 pivot = {0, 0}) {
  auto* o = Element(parent, anchorMin, anchorMax, pivot, size, at, "Solid");
  auto* img = o->AddComponent<engine::Image>();
  img->SetColor(c);
  return img;
}

inline std::shared_ptr<engine::Font> LoadFont(const char* file = "dejavu/DejaVuSans.ttf") {
  std::ifstream in(std::string(MOSSBAY_FONT_DIR) + "/" + file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto font = engine::Font::FromBytes(file, std::move(bytes), &error);
  EXPECT_TRUE(font) << error;
  return font;
}

// Compares a frame with a small expected image: one character per pixel, the top row first.
// '.' black, 'R' red, 'G' green, 'B' blue, 'W' white, 'g' mid grey, '?' anything.
inline ::testing::AssertionResult LooksLike(const engine::Texture& shot,
                                            const std::vector<std::string>& rows,
                                            int tolerance = 8) {
  static const std::map<char, engine::Color32> colours = {
      {'.', {0, 0, 0, 255}},   {'R', {255, 0, 0, 255}},     {'G', {0, 255, 0, 255}},
      {'B', {0, 0, 255, 255}}, {'W', {255, 255, 255, 255}}, {'g', {128, 128, 128, 255}}};
  std::string diff;
  int bad = 0;
  const int h = static_cast<int>(rows.size());
  for (int row = 0; row < h; ++row) {
    std::string line;
    for (int x = 0; x < static_cast<int>(rows[row].size()); ++x) {
      const char want = rows[row][x];
      const engine::Color32 got = shot.GetPixel(x, h - 1 - row);
      bool ok = want == '?';
      if (!ok) {
        const engine::Color32 w = colours.at(want);
        ok = std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
             std::abs(got.b - w.b) <= tolerance;
      }
      char seen = '*';
      for (const auto& [k, v] : colours)
        if (std::abs(got.r - v.r) <= tolerance && std::abs(got.g - v.g) <= tolerance &&
            std::abs(got.b - v.b) <= tolerance)
          seen = k;
      line += ok ? want : seen;
      bad += ok ? 0 : 1;
    }
    diff += line + "\n";
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ; the frame was:\n" << diff;
}

class UiRenderTest : public render_test::RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    engine::RegisterUiTypes();
    engine::Screen::SetSize(16, 16);
  }
};

}  // namespace ui_test
