// Draws the atlas page of the demo's dress-up character as PNG: a 4 x 2 grid of 32-pixel
// pictures (legs, face, red shirt, striped shirt; cap, party hat, crown, star), in the order and
// places its atlas file lists them (rows from the top).
//   mossbay-make-atlas OUT.png
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/assets/texture.h"

namespace {

constexpr int kCell = 32;
constexpr engine::Color32 kClear{0, 0, 0, 0};

using Picture = std::function<engine::Color32(float u, float v)>;  // v grows downwards

bool Disc(float u, float v, float cu, float cv, float r) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

engine::Color32 Legs(float u, float v) {
  if (u < 6 || u > 26) return kClear;
  if (v > 10 && u > 14 && u < 18) return kClear;
  return v > 27 ? engine::Color32{40, 30, 30, 255} : engine::Color32{50, 80, 150, 255};
}

engine::Color32 Face(float u, float v) {
  if (!Disc(u, v, 16, 16, 15)) return kClear;
  if (Disc(u, v, 11, 13, 2.2f) || Disc(u, v, 21, 13, 2.2f)) return {30, 30, 40, 255};
  if (v > 20 && v < 23 && Disc(u, v, 16, 16, 8)) return {200, 70, 80, 255};
  return {255, 210, 170, 255};
}

engine::Color32 Shirt(float u, float v, engine::Color32 main, engine::Color32 stripe) {
  if (u < 2 || u > 30 || v < 2 || v > 30) return kClear;
  if (Disc(u, v, 16, 2, 5)) return {255, 240, 230, 255};  // collar
  return static_cast<int>(v) / 5 % 2 == 1 ? stripe : main;
}

engine::Color32 Cap(float u, float v) {
  if (v >= 24 && v <= 30) return {180, 30, 40, 255};  // brim
  if (v >= 8 && v < 24 && u >= 7 && u <= 25) return {220, 50, 60, 255};
  return kClear;
}

engine::Color32 PartyHat(float u, float v) {
  const float half = v / 2;  // a cone, its tip at the top
  if (v < 1 || v > 30 || std::fabs(u - 16) > half) return kClear;
  return static_cast<int>(u + v) / 6 % 2 ? engine::Color32{250, 200, 40, 255}
                                         : engine::Color32{240, 90, 170, 255};
}

engine::Color32 Crown(float u, float v) {
  if (u < 3 || u > 29 || v > 29) return kClear;
  if (v >= 18)
    return Disc(u, v, 16, 23, 2.5f) ? engine::Color32{200, 30, 60, 255}
                                    : engine::Color32{250, 190, 30, 255};
  const float within = std::fmod(u - 3, 13) / 13;  // three spikes, tips at the top
  return v >= 4 + 14 * std::fabs(within * 2 - 1) ? engine::Color32{250, 190, 30, 255} : kClear;
}

engine::Color32 Star(float u, float v) {
  const float du = u - 16, dv = v - 16;
  const float r = std::sqrt(du * du + dv * dv);
  const float a = std::atan2(dv, du) + std::numbers::pi_v<float> / 2;
  const float edge = 15 * (0.55f + 0.45f * std::cos(5 * a));
  return r <= edge ? engine::Color32{255, 220, 60, 255} : kClear;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mossbay-make-atlas OUT.png\n");
    return 2;
  }
  const std::vector<Picture> pictures = {
      Legs,
      Face,
      [](float u, float v) {
        return Shirt(u, v, {220, 60, 60, 255}, {220, 60, 60, 255});
      },
      [](float u, float v) {
        return Shirt(u, v, {60, 110, 220, 255}, {240, 240, 250, 255});
      },
      Cap,
      PartyHat,
      Crown,
      Star};
  const int width = 4 * kCell, height = 2 * kCell;
  auto texture = engine::Texture::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int fromTop = height - 1 - y;  // texture rows count from the bottom
      const Picture& picture = pictures[static_cast<std::size_t>(fromTop / kCell * 4 + x / kCell)];
      texture->SetPixel(x, y, picture(x % kCell + 0.5f, fromTop % kCell + 0.5f));
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << texture->EncodeToPNG();
  return out ? 0 : 1;
}
