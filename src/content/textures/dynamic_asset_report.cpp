// The texture cache's memory figures and status report.
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "src/content/textures/dynamic_asset_manager.h"
#include "src/content/textures/sprite_info.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's allocator interface, whose header not every compiler ships.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace mossbay {
namespace {

// A double, so that dividing keeps the fraction: 1572864 bytes print as 1.5.
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

// One decimal, independent of the locale.
std::string OneDecimal(double value) {
  // Ample for the byte figures printed here: even 2^64 bytes is 17592186044416.0 MiB, 16
  // characters.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr);
}

// Text already at or over the width is returned uncut, so a path longer than 60 characters shifts
// the columns after it but stays readable.
std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

// Counts the pixel array alone, not the texture object around it.
std::uint64_t DynamicAssetManager::TextureMemoryBytes(const engine::Texture& texture) {
  return static_cast<std::uint64_t>(texture.pixels().size()) * sizeof(engine::Color32);
}

std::uint64_t DynamicAssetManager::TotalAllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator replaces the C library's, whose figures then stay at 0.
  return static_cast<std::uint64_t>(__sanitizer_get_current_allocated_bytes());
#else
  // Large blocks that the C library maps directly are counted in hblkhd and not in uordblks, so
  // both are needed for the total.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#endif
}

// The lines are gathered in their own string while the totals add up, because the totals are
// printed first. Entries whose texture was swept are skipped and count towards neither figure.
std::string DynamicAssetManager::LogStatusInfo() const {
  int live = 0;
  std::uint64_t textureBytes = 0;
  std::string lines;
  for (const auto& [key, entry] : mCached) {
    if (!IsTextureLive(entry.texture)) continue;
    const std::uint64_t bytes = TextureMemoryBytes(*entry.texture);
    ++live;
    textureBytes += bytes;
    lines += "References: " + std::to_string(entry.count()) + " <-- <color=green>" +
             OneDecimal(static_cast<double>(bytes) / kBytesPerMiB) + "MB " +
             PadRight(entry.path, 60) +
             "</color> writable: " + PadRight(entry.writeable ? "True" : "False", 10) +
             "   GO: <color=green>" + entry.gameObjectName + "</color>\n";
  }
  std::string report = "Total Textures: " + std::to_string(live) + "  <color=red>Memories: " +
                       OneDecimal(static_cast<double>(textureBytes) / kBytesPerMiB) + "MB/" +
                       OneDecimal(static_cast<double>(TotalAllocatedBytes()) / kBytesPerMiB) +
                       "MB</color>\n" + lines;
  // Runs over the finished report, so backslashes in paths and object names alike become slashes.
  std::replace(report.begin(), report.end(), '\\', '/');
  return report;
}

}  // namespace mossbay
