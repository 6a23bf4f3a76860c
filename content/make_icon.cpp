// Draws a demo picture as PNG: a square of one colour with a lighter disc, or with "disc" only
// the disc in the colour on a transparent ground (a brush).
//   mossbay-make-icon OUT.png SIZE RRGGBB [disc]
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"

int main(int argc, char** argv) {
  const bool discOnly = argc == 5 && std::string_view(argv[4]) == "disc";
  if (argc != 4 && !discOnly) {
    std::fprintf(stderr, "usage: mossbay-make-icon OUT.png SIZE RRGGBB [disc]\n");
    return 2;
  }
  int size = 0;
  unsigned rgb = 0;
  const std::string_view sizeText = argv[2], colourText = argv[3];
  if (std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size).ec != std::errc{} ||
      size < 8 || size > 1024 ||
      std::from_chars(colourText.data(), colourText.data() + colourText.size(), rgb, 16).ec !=
          std::errc{}) {
    std::fprintf(stderr, "mossbay-make-icon: bad size or colour\n");
    return 2;
  }
  auto texture = engine::Texture::Create(size, size);
  const auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
             b = static_cast<std::uint8_t>(rgb);
  const float centre = (size - 1) / 2.f, radius = size * 0.35f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = x - centre, dy = y - centre;
      const bool disc = dx * dx + dy * dy <= radius * radius;
      auto lift = [disc](std::uint8_t c) {
        return disc ? static_cast<std::uint8_t>(c + (255 - c) / 2) : c;
      };
      if (discOnly) {
        texture->SetPixel(x, y,
                          engine::Color32{r, g, b, disc ? std::uint8_t{255} : std::uint8_t{0}});
      } else {
        texture->SetPixel(x, y, engine::Color32{lift(r), lift(g), lift(b), 255});
      }
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << texture->EncodeToPNG();
  return out ? 0 : 1;
}
