// The screen's size, density and safe area. The device side (or a test) sets them; the
// defaults are a 1920 x 1080 landscape screen at 320 dpi with no cut-outs.
#pragma once

#include "engine/core/value_types.h"

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;
  static constexpr float kDefaultDpi = 320;

  static int Width();  // pixels
  static int Height();
  static float Dpi();
  // In pixels from the bottom-left corner; the whole screen unless a safe area was set.
  static Rect SafeArea();

  // Sizes below one pixel are raised to one.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);  // negative or non-finite values become 0 (unknown)
  static void SetSafeArea(Rect area);
  // Back to the whole screen, following later size changes.
  static void ClearSafeArea();

 private:
  Screen() = delete;
};

}  // namespace engine
