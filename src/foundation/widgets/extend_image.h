// Pictures whose rectangle (and so their touch area) is `extend` larger than what they draw:
// the mesh shrinks towards the object's local origin by `extend`, and the native size is the
// picture's own plus `extend`.
#pragma once

#include "engine/ui/image.h"

namespace mossbay {

// Scales the mesh's x by (width - extend.x) / width and y likewise, when extend fits.
void ShrinkByExtend(engine::UiMesh& mesh, engine::Rect r, engine::Vec2 extend);

class ExtendImage : public engine::Image {
 public:
  engine::Vec2 extend() const { return m_Extend; }
  void SetExtend(engine::Vec2 e);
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
  // The texture's pixel size, without its UV rectangle, plus extend.
  void SetNativeSize() override;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;

 private:
  friend void RegisterWidgetTypes();
  engine::Vec2 m_Extend{0};
};

// A raw image with rounded corners: `Radius` (at most half the width and the height) and
// `TriangleNum` triangles per corner.
class RoundCornerRawImage : public engine::RawImage {
 public:
  static constexpr int MinTriangleNum = 1;
  static constexpr int MaxTriangleNum = 20;
  float Radius = 10;
  int TriangleNum = 10;

 protected:
  void PopulateMesh(engine::UiMesh& mesh) override;
};

void RegisterWidgetTypes();

}  // namespace mossbay
