// A font asset: the bytes of a TrueType or OpenType file (.ttf, .otf, or a .ttc collection, whose
// first face is the font), checked through FreeType when loaded, with the face's names.
#pragma once

#include <memory>
#include <string>

#include "engine/core/asset.h"

namespace engine {

class Font : public Asset {
 public:
  Font() = default;

  // From the bytes of a font file; null with `error` set when FreeType cannot open a scalable
  // face with glyphs in them.
  static std::shared_ptr<Font> FromBytes(std::string name, std::string bytes, std::string* error);

  const std::string& familyName() const { return familyName_; }  // "DejaVu Sans"
  const std::string& styleName() const { return styleName_; }    // "Bold"
  // The whole file, for whoever draws text with it.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string familyName_;
  std::string styleName_;
  std::string bytes_;
};

}  // namespace engine
