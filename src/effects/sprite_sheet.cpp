/*
 * Prepares everything in OnStart and only plays it back in OnUpdate. The start copies the mesh's
 * vertices, draws a random phase for each and cuts the main texture into separate frame textures;
 * each update picks a frame from the elapsed time, scrolls the offset and rewrites the vertex
 * heights. The material and the mesh are independent, so if one is missing the other's effects
 * still run.
 */
#include "src/effects/sprite_sheet.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_renderer.h"
#include "src/bridge/math/qz_utils_math.h"

namespace mossbay {

void JXSpriteSheet::OnStart() {
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  material_ = renderer ? renderer->material() : nullptr;
  if (!material_) engine::Log::Error("Need a MeshRender and material!!!!", sceneObject());
  mesh_ = renderer ? renderer->mesh() : nullptr;
  if (!mesh_) engine::Log::Error("Need a mMeshFilter and mesh!!!!", sceneObject());
  if (mesh_) {
    // The resting vertices stay unchanged in base_, and each wave is computed from them into
    // moved_, so displacements never pile up.
    base_ = mesh_->vertices();
    moved_ = base_;
    std::uniform_real_distribution<float> degrees(0, 360);
    phases_.resize(base_.size());
    // Phases are drawn only here, so SeedPhases has to be called before the start to affect them.
    for (float& p : phases_) p = degrees(random_);
  }
  // Cutting has to come before the first update, which replaces the main texture with a single
  // frame.
  if (material_ && material_->mainTexture()) CutFrames(*material_->mainTexture());
}

void JXSpriteSheet::CutFrames(const engine::Texture& sheet) {
  frames_.clear();
  if (TileX <= 0 || TileY <= 0) return;
  // The product is taken in 64 bits because two large 32-bit tile counts could overflow before the
  // comparison.
  if (static_cast<std::int64_t>(TileX) * TileY > kMaxFrames) {
    engine::Log::Error("JXSpriteSheet: " + std::to_string(TileX) + " x " + std::to_string(TileY) +
                           " frames are more than " + std::to_string(kMaxFrames),
                       sceneObject());
    return;
  }
  // Division rounds down, so leftover pixels belong to no frame: a width of 100 in 8 columns gives
  // 12 each and leaves 4 unused.
  const int fw = sheet.width() / TileX, fh = sheet.height() / TileY;
  if (fw < 1 || fh < 1) {
    engine::Log::Error("JXSpriteSheet: the texture is too small for its frames", sceneObject());
    return;
  }
  const auto& pixels = sheet.pixels();
  for (int i = 0; i < TileY; ++i) {
    for (int j = 0; j < TileX; ++j) {
      auto frame = engine::Texture::Create(fw, fh);
      std::vector<engine::Color32> block(static_cast<std::size_t>(fw) * fh);
      // The first row of frames comes from the highest pixel rows: with 8 rows of 32 pixels, i = 0
      // starts at row 224 and i = 7 at row 0.
      const int x0 = j * fw, y0 = (TileY - 1 - i) * fh;
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x)
          block[static_cast<std::size_t>(y) * fw + x] =
              pixels[static_cast<std::size_t>(y0 + y) * sheet.width() + x0 + x];
      frame->SetPixels(std::move(block));
      frame->SetFilter(sheet.filter());
      frame->SetName(sheet.name() + " " + std::to_string(i * TileX + j));
      frames_.push_back(std::move(frame));
    }
  }
}

void JXSpriteSheet::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  framePosition_ += static_cast<double>(dt) * Frames;
  if (material_ && !frames_.empty()) {
    const double n = static_cast<double>(frames_.size());
    double index = std::fmod(std::trunc(framePosition_), n);
    // With 64 frames, position 64.8 wraps to frame 0. A negative rate plays backwards: -3.5
    // truncates to -3, and adding 64 gives frame 61.
    if (index < 0) index += n;
    // Converting a NaN to int is undefined, so a non-finite index leaves the current frame
    // showing.
    if (std::isfinite(index)) {
      current_ = static_cast<int>(index);
      material_->SetMainTexture(frames_[static_cast<std::size_t>(current_)]);
    }
  }
  if (material_) {
    offset_ += engine::Vec2(RollingSpeedX, RollingSpeedY) * dt;
    material_->SetVector("_MainTexOffset", engine::Vec4(offset_, 0, 0));
  }
  // The size check guards the indexing below if the mesh has been given a different number of
  // vertices since the start.
  if (WaveRange != 0 && mesh_ && mesh_->vertices().size() == base_.size()) {
    for (std::size_t i = 0; i < base_.size(); ++i) {
      moved_[i] = base_[i];
      moved_[i].y = base_[i].y + WaveRange * QZUtils::HighPerformanceSin(phases_[i]);
      phases_[i] += dt * WaveFrequency;
    }
    mesh_->SetVertices(moved_);
  }
}

void RegisterSpriteSheetType() {
  engine::Types::Register<JXSpriteSheet>("JXSpriteSheet")
      .Base<engine::Behaviour>()
      .Field("TileX", &JXSpriteSheet::TileX)
      .Field("TileY", &JXSpriteSheet::TileY)
      .Field("RollingSpeedX", &JXSpriteSheet::RollingSpeedX)
      .Field("RollingSpeedY", &JXSpriteSheet::RollingSpeedY)
      .Field("WaveRange", &JXSpriteSheet::WaveRange)
      .Field("WaveFrequency", &JXSpriteSheet::WaveFrequency)
      .Field("Frames", &JXSpriteSheet::Frames);
}

}  // namespace mossbay
