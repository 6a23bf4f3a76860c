#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "src/debug/daddy.h"
#include "tests/src/debug/debug_fixture.h"

namespace debug_test {
namespace {

// The frame shrunk to 16 x 9 cells of 20 x 20 pixels, each channel's mean in sixteen levels (a
// hexadecimal digit), three digits a cell. Glyph edges differ between font rasterisers, so a
// level may be a few off and a few cells may differ more.
constexpr int kCell = 20;
constexpr int kTolerance = 3;

std::vector<std::string> Shrink(const engine::Texture& shot) {
  std::vector<std::string> rows;
  for (int cy = 0; cy < shot.height() / kCell; ++cy) {
    std::string row;
    for (int cx = 0; cx < shot.width() / kCell; ++cx) {
      int sum[3] = {0, 0, 0};
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          // Rows from the top, as the overlay is laid out.
          const int py = shot.height() - 1 - (cy * kCell + y);
          const engine::Color32 p = shot.GetPixel(cx * kCell + x, py);
          sum[0] += p.r;
          sum[1] += p.g;
          sum[2] += p.b;
        }
      }
      for (int c = 0; c < 3; ++c) row += "0123456789abcdef"[sum[c] / (kCell * kCell) / 16];
    }
    rows.push_back(row);
  }
  return rows;
}

int Level(char digit) {
  return digit <= '9' ? digit - '0' : digit - 'a' + 10;
}

// The log window open over three lines of the three kinds: the bar's buttons on top, then the
// first entries, green, white and yellow.
const std::vector<std::string> kExpected = {
    "013124124124124012124124124124013123124124124023",
    "124136145145136023136145155136124135136145136135",
    "124136136136136023136136136136124135136136136135",
    "011012112012012011012012011011001011011011011011",
    "111222111111111222111000000000000000000000000222",
    "000000000000000000000000000000000000000000000222",
    "000000000000000000000000000000000000000000000000",
    "000111111111111111111000000000000000000000000000",
    "100110210110000000000000000000000000000000000000",
};

TEST_F(DebugTest, TheOverlaysLogWindowLooksAsExpected) {
  mossbay::Daddy::Start();
  mossbay::Daddy* d = mossbay::Daddy::Instance();
  d->allLog.Clear();
  engine::Log::Info("Started the game");
  engine::Log::Warning("Low memory");
  engine::Log::Error("Missing texture");
  d->isLogWindowOpen = true;
  d->scrollPos = engine::Vec2{0};
  Frames(3);
  auto shot = engine::FrameRenderer::CaptureScreen();
  ASSERT_TRUE(shot);
  const std::vector<std::string> got = Shrink(*shot);
  std::string shown;
  for (const auto& row : got) shown += "    \"" + row + "\",\n";
  ASSERT_EQ(got.size(), kExpected.size()) << shown;
  int far = 0;
  for (std::size_t y = 0; y < got.size(); ++y) {
    ASSERT_EQ(got[y].size(), kExpected[y].size());
    for (std::size_t x = 0; x < got[y].size(); x += 3) {
      for (std::size_t c = x; c < x + 3; ++c) {
        if (std::abs(Level(got[y][c]) - Level(kExpected[y][c])) > kTolerance) {
          ++far;
          break;
        }
      }
    }
  }
  const std::string png = shot->EncodeToPNG();
  std::ofstream(std::string(::testing::TempDir()) + "/overlay_log_window.png", std::ios::binary)
      .write(png.data(), static_cast<std::streamsize>(png.size()));
  EXPECT_LE(far, 4) << "the frame, shrunk:\n" << shown;
}

}  // namespace
}  // namespace debug_test
