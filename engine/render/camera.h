// A camera: renders the renderers its culling mask lets through into its viewport rectangle of
// the screen or of its target texture, after the cameras of lower depth. The camera looks along
// its transform's forward (+z), y up. Screen points are pixels of the target from its lower left;
// viewport points are 0 to 1 across the camera's rectangle; the z of both is the distance in
// world units in front of the camera.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value_types.h"
#include "engine/render/ray.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class ClearFlags {
  Color = 0,      // the background colour and depth
  DepthOnly = 1,  // depth only: draws over what lower cameras drew
  Nothing = 2,
};

class Camera : public Behaviour {
 public:
  // The tag of the main camera.
  static constexpr const char* kMainTag = "Main";

  ~Camera() override;

  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;                // lower renders first
  std::int32_t cullingMask = -1;  // one bit per object layer; -1: all
  ClearFlags clearFlags = ClearFlags::Color;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
  Rect rect{0, 0, 1, 1};  // viewport, fractions of the target
  std::shared_ptr<RenderTexture> targetTexture;

  // The first enabled camera tagged main, or null.
  static Camera* Main();
  // Every enabled camera, by depth (cameras of equal depth in the order they were enabled).
  static std::vector<Camera*> AllCameras();

  // Renders now, enabled or not, into its target.
  void Render();

  // The size of what it renders into: the target texture, else the screen.
  int targetWidth() const;
  int targetHeight() const;
  // The viewport rectangle in target pixels (clamped to the target).
  Rect pixelRect() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;  // view space looks down -z, as GL does
  Mat4 projectionMatrix() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(Vec3 screen) const;
  Ray ViewportPointToRay(Vec3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterRendererTypes();
};

}  // namespace engine
