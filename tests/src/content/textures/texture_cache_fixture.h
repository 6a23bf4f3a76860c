// Built-in resources in a temporary folder holding image bytes as ".bytes" files, the resource
// facade reading only them, and the texture cache types registered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "src/content/bundles/load_pattern.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "tests/src/content/core/content_fixture.h"

namespace texturestest {

// PNG bytes of a w x h picture whose pixel (x, y) is (x, y, 7, 255).
inline std::string PngBytes(int w, int h) {
  std::shared_ptr<engine::Texture> t = engine::Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
  return t->EncodeToPNG();
}

// A PNG signature and header chunk announcing w x h; nothing decodable follows.
inline std::string PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  be32(13);
  b += "IHDR";
  be32(w);
  be32(h);
  b += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // the header check does not verify the checksum
  return b;
}

class TextureCacheTest : public testing_support::ContentTest {
 public:
  void SetUp() override {
    ContentTest::SetUp();
    mossbay::RegisterTextureCacheTypes();
    mossbay::ResourcesManager::LoadPattern() =
        std::make_shared<mossbay::OriginalResourcesLoadPattern>();
  }

  // Writes `bytes` as a built-in ".bytes" file and answers its project path.
  std::string AddImage(const std::string& relative, const std::string& bytes) {
    WriteFile(builtin / relative, bytes);
    return "Assets/Resources/" + relative;
  }
};

}  // namespace texturestest
