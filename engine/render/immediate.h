// Immediate-mode drawing into the active target set, else the active render target (the screen
// surface when none): a matrix stack, a material pass, and quad, line and triangle lists drawn at
// once. Effects stamp brushes and draw trails with it outside of any camera's render. Depth testing
// and culling are off; the pass's blend decides how colours land. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/value_types.h"
#include "engine/render/material.h"

namespace engine {

class RenderTexture;

enum class ImmediatePrimitive { Triangles, Quads, Lines };

// Blend factor codes a material may carry in "_BlendSrc" and "_BlendDst" (and, for alpha apart,
// "_BlendSrcAlpha" and "_BlendDstAlpha") to override its blend mode for immediate passes.
enum class BlendFactor {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

class Immediate {
 public:
  // The matrix takes the vertices' space to clip space; identity until one is loaded.
  static void PushMatrix();
  // Pops the last push; a pop without a push is logged and leaves identity.
  static void PopMatrix();
  static void LoadIdentity();
  // x and y from 0 to 1 across the target, lower left at (0, 0); z from -100 to 100.
  static void LoadOrtho();
  // x from left to right and y from bottom to top across the target, in any unit.
  static void LoadPixelMatrix(float left, float right, float bottom, float top);
  static void LoadMatrix(const Mat4& clipFromVertex);
  static const Mat4& matrix();

  // Makes the material's program, blend and properties the pass later lists draw with. False
  // (logged once per shader name) when it has no usable program: then draws use the error one.
  static bool SetPass(const Material& material, int pass = 0);

  // A list: vertices follow with the colour and uv set before each.
  static void Begin(ImmediatePrimitive primitive);
  static void SetColor(Color color);
  static void TexCoord(Vec2 uv);
  static void Vertex(Vec3 position);
  static void Vertex(float x, float y, float z = 0) { Vertex(Vec3(x, y, z)); }
  // Draws the list into the active target. A quad list whose count is not a multiple of four,
  // or a line list of an odd count, drops the incomplete last primitive.
  static void End();

  // Clears the active target's colour and/or depth.
  static void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1);

  // Draws `texture` into the rectangle (in the current matrix's units) through `material`,
  // whose "_MainTex" it is for this draw; a null texture draws the plain white one.
  static void DrawTexture(Rect rect, const MaterialTexture& texture, const Material& material);

  // Draws calls made since the last reset, for tests and figures.
  static int DrawCount();

 private:
  Immediate() = delete;
};

// Renders the material's main texture over the whole of `dest` (null: the screen) with its
// first pass; the active target is restored afterwards. With a source the material's
// "_MainTex" becomes that texture first.
void Blit(RenderTexture* dest, Material& material);
// The same pass over only `region` of `dest` (0 to 1 across it, lower left first): the pixels
// inside come out as a whole pass would make them, those outside stay.
void Blit(RenderTexture* dest, Material& material, Rect region);
void Blit(const MaterialTexture& source, RenderTexture* dest, Material& material);

// Makes `texture` active, clears it to `color` (and depth), then restores the previous target.
void ClearRenderTexture(RenderTexture* texture, Color color, bool clearDepth = true);

// Reads the pixels of `texture` in the rectangle (from its lower left, clamped to it) straight
// into `out`, row by row from the bottom; no texture asset is made. False when nothing of the
// rectangle lies on it or there is no context.
bool ReadBack(const RenderTexture& texture, int x, int y, int width, int height,
              std::vector<Color32>& out);

}  // namespace engine
