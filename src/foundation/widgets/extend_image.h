// Pictures whose layout rectangle is larger than what they draw, so the touch area grows while
// the picture keeps its size: the mesh is scaled towards the local origin by (size - extend).
#pragma once

#include "engine/ui/image.h"

namespace mossbay {

class ExtendImage : public engine::Image {
 public:
  engine::Vec2 extend() const { return m_Extend; }
  void SetExtend(engine::Vec2 e);
  // The sprite's size plus extend.
  void SetNativeSize() override;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;

 private:
  friend void RegisterWidgetTypes();
  engine::Vec2 m_Extend{0};
};

class ExtendRawImage : public engine::RawImage {
 public:
  engine::Vec2 extend() const { return m_Extend; }
  void SetExtend(engine::Vec2 e);
  // The texture's pixel size (whatever its UV rectangle) plus extend.
  void SetNativeSize() override;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;

 private:
  friend void RegisterWidgetTypes();
  engine::Vec2 m_Extend{0};
};

// Shrinks the mesh in `mesh` so an `extend` margin of `r` stays undrawn; a margin larger than
// the rectangle leaves it as it is.
void ShrinkByExtend(engine::UiMesh& mesh, const engine::Rect& r, engine::Vec2 extend);

// A raw image with rounded corners: strips plus a fan of TriangleNum triangles per corner.
class RoundCornerRawImage : public engine::RawImage {
 public:
  static constexpr int MinTriangleNum = 1;
  static constexpr int MaxTriangleNum = 20;
  float Radius = 10;
  int TriangleNum = 10;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;
};

// Describes the picture widgets to the type registry so templates can carry them.
void RegisterWidgetTypes();

}  // namespace mossbay
