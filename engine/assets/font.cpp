/*
 * Turns the bytes of a font file into a Font once FreeType has shown that it can open and read
 * them. FromBytes opens the bytes in a FaceProbe, Check tests the face, and the names are copied
 * out before the probe closes it. The FreeType face lives just for that check; the Font keeps the
 * raw bytes and two strings.
 */
#include "engine/assets/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {
namespace {

// Owns one FreeType library and the face opened on it.
class FaceProbe {
 public:
  // The face goes first because it belongs to the library. A null member means that step of Open
  // did not succeed.
  ~FaceProbe() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Error Open(const std::string& bytes) {
    if (FT_Error e = FT_Init_FreeType(&library_)) {
      library_ = nullptr;
      return e;
    }
    FT_Error e = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                    static_cast<FT_Long>(bytes.size()), 0, &face_);
    if (e) face_ = nullptr;
    return e;
  }
  FT_Face face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::string ErrorText(FT_Error e) {
  const char* text = FT_Error_String(e);
  return text ? text : "FreeType error " + std::to_string(e);
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The face opens, is an outline font with glyphs and a family name, and a glyph's outline
// can be read (a cut-off file often opens but fails there).
bool Check(const FaceProbe& probe, FT_Error opened, std::string* error) {
  if (opened) return Fail(error, "not a font FreeType can open (" + ErrorText(opened) + ")");
  FT_Face face = probe.face();
  if (!FT_IS_SCALABLE(face)) return Fail(error, "the face has no outlines");
  if (face->num_glyphs <= 0) return Fail(error, "the face has no glyphs");
  if (!face->family_name || !*face->family_name) return Fail(error, "the face has no family name");
  // Gives 0 when the font has no 'A'; glyph 0, the missing-glyph shape, is then read instead, so a
  // symbol font can still pass.
  FT_UInt glyph = FT_Get_Char_Index(face, 'A');
  if (FT_Error e = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
    return Fail(error, "cannot read glyph " + std::to_string(glyph) + " (" + ErrorText(e) + ")");
  }
  return true;
}

}  // namespace

std::shared_ptr<Font> Font::FromBytes(std::string name, std::string bytes, std::string* error) {
  if (bytes.empty()) {
    Fail(error, "the file is empty");
    return nullptr;
  }
  FaceProbe probe;
  FT_Error opened = probe.Open(bytes);
  if (!Check(probe, opened, error)) return nullptr;
  auto font = std::make_shared<Font>();
  font->SetName(name);
  // Copied now because both strings belong to the face, which closes with the probe on return.
  font->familyName_ = probe.face()->family_name;
  font->styleName_ = probe.face()->style_name ? probe.face()->style_name : "";
  font->bytes_ = std::move(bytes);
  return font;
}

}  // namespace engine
