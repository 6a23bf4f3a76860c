/*
 * Keeps one set of screen values that the static getters and setters share through S(), starting
 * from the defaults.
 */
#include "engine/input/screen.h"

#include <cmath>
#include <optional>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  std::optional<Rect> safeArea;
};

ScreenState& S() {
  return StaticReset::Hold([] { return ScreenState{}; });
}

}  // namespace

int Screen::Width() {
  return S().width;
}
int Screen::Height() {
  return S().height;
}
float Screen::Dpi() {
  return S().dpi;
}

Rect Screen::SafeArea() {
  const ScreenState& s = S();
  if (s.safeArea) return *s.safeArea;
  // Built from the current size on each call, so it follows SetSize; a rectangle that was set
  // stays as given.
  return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSize(int width, int height) {
  S().width = width < 1 ? 1 : width;
  S().height = height < 1 ? 1 : height;
}

void Screen::SetDpi(float dpi) {
  S().dpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

void Screen::SetSafeArea(Rect area) {
  S().safeArea = area;
}
void Screen::ClearSafeArea() {
  S().safeArea.reset();
}

}  // namespace engine
