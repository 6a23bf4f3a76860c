// Rendered panels against a few expected colours: each probe is a screen pixel (from the
// bottom left) and the colour a small expected image has there, within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"

namespace panels_test {

struct Probe {
  const char* what;
  int x, y;
  engine::Color32 colour;
};

// A camera clearing to white under the overlay canvas; false without a GL ES context.
inline bool StartRendering() {
  if (!engine::RenderContext::Acquire()) return false;
  engine::RegisterRendererTypes();
  auto* o = engine::SceneObject::Create("Camera");
  o->transform()->SetPosition({0, 0, -10});
  auto* camera = o->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->backgroundColor = {1, 1, 1, 1};
  camera->sceneObject()->SetTag(engine::Camera::kMainTag);
  return true;
}

inline ::testing::AssertionResult FrameMatches(const char* name, const std::vector<Probe>& probes,
                                               int tolerance = 10) {
  auto shot = engine::FrameRenderer::CaptureScreen();
  if (!shot) return ::testing::AssertionFailure() << "no frame";
  const std::string png = shot->EncodeToPNG();
  std::ofstream(std::string(::testing::TempDir()) + "/" + name + ".png", std::ios::binary)
      .write(png.data(), static_cast<std::streamsize>(png.size()));
  std::string bad;
  for (const Probe& p : probes) {
    const engine::Color32 got = shot->GetPixel(p.x, p.y);
    if (std::abs(got.r - p.colour.r) > tolerance || std::abs(got.g - p.colour.g) > tolerance ||
        std::abs(got.b - p.colour.b) > tolerance) {
      bad += std::string(p.what) + " at (" + std::to_string(p.x) + "," + std::to_string(p.y) +
             ") is (" + std::to_string(got.r) + "," + std::to_string(got.g) + "," +
             std::to_string(got.b) + ")\n";
    }
  }
  if (bad.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad;
}

}  // namespace panels_test
