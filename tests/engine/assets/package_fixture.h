// Package tests: a resources folder (ResourcesTest), package files written beside it, and
// images made with the image writer.
#pragma once

#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/package.h"
#include "engine/core/asset.h"
#include "tests/engine/assets/resource_fixture.h"

namespace assetstest {

inline void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// `rgba` rows from the top, as image files store them.
inline std::string Png(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  stbi_write_png_to_func(AppendTo, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

inline std::string SolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
  return Png(w, h, rgba);
}

inline std::string SolidJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
  std::string out;
  stbi_write_jpg_to_func(AppendTo, &out, w, h, 3, rgb.data(), 95);
  return out;
}

class PackageTest : public ResourcesTest {
 public:
  // Where package `name` is written: beside the resources folder.
  std::filesystem::path PackagePath(const std::string& name) const {
    return root.parent_path() / "packages" / name;
  }
  std::filesystem::path WritePackage(const engine::PackageWriter& writer, const std::string& name) {
    std::filesystem::create_directories(PackagePath(name).parent_path());
    std::string error;
    EXPECT_TRUE(writer.Write(PackagePath(name), &error)) << error;
    return PackagePath(name);
  }

  // Runs frames until the operation is done (its work is on a worker thread); false when it
  // never finishes.
  bool FramesUntilDone(const engine::AsyncOperation& op, int maxFrames = 500) {
    for (int i = 0; i < maxFrames && !op.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Frames(1);
    }
    return op.IsDone();
  }
};

}  // namespace assetstest
