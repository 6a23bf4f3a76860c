/*
 * Keeps the three textures in one struct held through StaticReset, so they are built together and
 * every caller shares the same pixels.
 */
#include "engine/render/plain_textures.h"

#include "engine/core/engine.h"

namespace engine {
namespace {

std::shared_ptr<Texture> OnePixel(const char* name, Color32 c) {
  auto t = Texture::Create(1, 1);
  t->SetPixel(0, 0, c);
  t->SetFilter(TextureFilter::Point);
  t->SetName(name);
  return t;
}

struct Plain {
  std::shared_ptr<Texture> white = OnePixel("white", {255, 255, 255, 255});
  std::shared_ptr<Texture> black = OnePixel("black", {0, 0, 0, 255});
  std::shared_ptr<Texture> clear = OnePixel("clear", {0, 0, 0, 0});
};

Plain& P() {
  return StaticReset::Hold([] { return Plain{}; });
}

}  // namespace

// The reference points into the held struct; copy the shared pointer to keep the texture longer
// than that struct.
const std::shared_ptr<Texture>& PlainTextures::White() {
  return P().white;
}
const std::shared_ptr<Texture>& PlainTextures::Black() {
  return P().black;
}
const std::shared_ptr<Texture>& PlainTextures::Clear() {
  return P().clear;
}

}  // namespace engine
