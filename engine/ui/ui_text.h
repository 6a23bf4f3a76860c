// Text on a canvas, laid out by the renderer's text layout (shaping, wrapping, line alignment)
// inside the UI rectangle: nine anchors, wrapping at the rectangle's width or not, and best fit
// (the largest size between minSize and maxSize at which the text fits the rectangle). The
// layout is made again only when the text, the font, a setting or the rectangle changed.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

class UiText : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool on);
  int minSize() const { return minSize_; }
  int maxSize() const { return maxSize_; }
  void SetBestFitSizes(int minSize, int maxSize);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // The size the text was last laid out at (best fit's choice).
  int usedFontSize() const { return usedSize_; }
  const TextLayout& layout() const { return layout_; }
  // The laid-out text's size at the font size, without wrapping.
  Vec2 preferredSize();

  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void PopulateMesh(UiMesh& mesh) override;
  bool MeshStale() const override;

 private:
  friend void RegisterUiTypes();
  void Layout(const Rect& r);
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool bestFit_ = false;
  int minSize_ = 10, maxSize_ = 40;
  float lineSpacing_ = 1;

  std::shared_ptr<GlyphAtlas> atlas_;
  TextLayout layout_;
  int usedSize_ = 0;
  // What the layout was made from: a colour change lays nothing out again.
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int size = 0, minSize = 0, maxSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false, bestFit = false;
    float spacing = 0, width = -1, height = -1;
    bool operator==(const Key&) const = default;
  } laidOut_;
  const Texture* builtTexture_ = nullptr;
  int builtTexW_ = 0, builtTexH_ = 0;
};

}  // namespace engine
