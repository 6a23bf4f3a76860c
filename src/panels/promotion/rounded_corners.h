// A mesh hook that rounds the corners of the quad a graphic builds, each corner with its own
// radius (pixels of the graphic's rectangle). Texture coordinates follow the positions, so a
// picture is cut, not squeezed.
#pragma once

#include "engine/ui/graphic.h"

namespace mossbay {

class RoundedCorners : public engine::MeshModifier {
 public:
  static constexpr int kSegments = 8;  // per corner
  // Radii of the bottom-left, top-left, top-right and bottom-right corners.
  engine::Vec4 radii{0};

  // Every corner rounded by `radius`.
  void SetRadius(float radius);
  // Only the bottom-left corner rounded by `radius`.
  void SetBottomLeftOnly(float radius);
  void ModifyMesh(engine::UiMesh& mesh) override;

 private:
  void Changed();
};

void RegisterRoundedCornersType();

}  // namespace mossbay
