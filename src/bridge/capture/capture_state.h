// What the capture, the saves and the watermark share beyond the public state (private to
// src/bridge/capture).
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/object.h"
#include "engine/core/value_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace mossbay::capture_detail {

inline constexpr std::string_view kCaptureFirst = "Please use CaptureScreen before call me!";

struct CaptureState {
  // Whether the last capture or clip keeps its alpha; the watermark's copy follows it.
  bool keepAlpha = false;
  // The camera the pending watermark moved; its depth is restored after the render.
  engine::Ref<engine::Camera> watermarkCamera;
};
CaptureState& State();

// Renders the camera once into `target`, leaving its own target and culling mask as they were.
void RenderOnce(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target);
// Copies `source` of `from` into `into` at (0, 0); without `keepAlpha` every pixel ends opaque.
// The active target is restored afterwards. False (logged) when nothing was copied.
bool CopyPixels(engine::RenderTexture& from, engine::Rect source, engine::Texture& into,
                bool keepAlpha);

}  // namespace mossbay::capture_detail
