// The names of the effect programs the shader registry holds from the start.
//   Paint/Canvas: "_MainTex" with "_TempTex" over it (one picture with the factors One, Zero).
//   Paint/Draw, Paint/CoverTexture, JXShader/Draw Texture: "_MainTex" x "_Color".
//   Paint/Erase: the coverage of "_MainTex" x "_Color".a, for Zero / One-minus-source-alpha.
//   Paint/Scratch: "_ScratchTex" x "_BrushColor" where "_DrawTex" covers.
//   Paint/DrawCoverage: a stamp ("_MainTex" x "_Color") into a mask and its coverage alone into
//     a stroke result at once (two outputs).
//   JXShader/CoverDest: "_Color", alpha included.
//   JXShader/Scratch: vertex colours.
//   JXShader/Fluid Wave: vertex-lit "_Color" with smoothness "_Smooth".
//   Effects/Water: Gerstner waves ("_G..." vectors, "_WaveTime") over "_RefractionTex" sampled at
//     the screen position ("_ScreenSize") bent by "_Distortion", tinted by "_Color".
//   Effects/Sprite Sheet: "_MainTex" shifted by "_MainTexOffset".xy (wrapping) x "_Color".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/shader.h"

namespace engine {

struct EffectShaderNames {
  static constexpr const char* kPaintCanvas = "Paint/Canvas";
  static constexpr const char* kPaintDraw = "Paint/Draw";
  static constexpr const char* kPaintErase = "Paint/Erase";
  static constexpr const char* kPaintScratch = "Paint/Scratch";
  static constexpr const char* kPaintCover = "Paint/CoverTexture";
  static constexpr const char* kPaintDrawCoverage = "Paint/DrawCoverage";
  static constexpr const char* kBoardBrush = "JXShader/Draw Texture";
  static constexpr const char* kBoardCover = "JXShader/CoverDest";
  static constexpr const char* kTrail = "JXShader/Scratch";
  static constexpr const char* kFluid = "JXShader/Fluid Wave";
  static constexpr const char* kWater = "Effects/Water";
  static constexpr const char* kSpriteSheet = "Effects/Sprite Sheet";
};

// Private to render: their sources, added to the registry with the built-in ones.
std::vector<std::pair<std::string, ShaderSource>> EffectShaders();

}  // namespace engine
