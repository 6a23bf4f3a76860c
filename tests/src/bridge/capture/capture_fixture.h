// The app's folders, a simulated device answering the temporary and album folders, and a
// 32 x 32 screen seen by an orthographic main camera (16 pixels per world unit). Skipped when
// the machine offers no GL ES 3 context.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "src/bridge/capture/qz_utils_capture.h"
#include "src/bridge/qz_action_codes.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace mossbay::testing_capture {

using engine::Color32;

constexpr int kSize = 32;
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class CaptureTest : public testing_platform::AppFoldersTest {
 public:
  void SetUp() override {
    AppFoldersTest::SetUp();
    if (!engine::RenderContext::Acquire())
      GTEST_SKIP() << "no GL ES 3 context: " << engine::RenderContext::FailureReason();
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(kSize, kSize);
    album = base / "album";
    std::filesystem::create_directories(album);
    device->SetAnswer(QZUtils::ACTION_RETSTR_TEMPORARY_PATH, cache.string());
    device->SetAnswer(QZUtils::ACTION_RETSTR_GET_ALBUM_PATH, album.string());
  }

  // The main camera at z = -10 showing 2 x 2 world units, clearing to `background`.
  engine::Camera* MainCamera(engine::Color background = {1, 0, 0, 1}) {
    auto* o = engine::SceneObject::Create("Main Camera");
    o->SetTag(engine::Camera::kMainTag);
    o->transform()->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    cam->backgroundColor = background;
    return cam;
  }

  // A solid w x h sprite whose lower-left corner sits on screen pixel (x, y).
  engine::SceneObject* Quad(const char* name, int x, int y, int w, int h, Color32 color) {
    auto tex = engine::Texture::Create(w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) tex->SetPixel(i, j, color);
    tex->SetFilter(engine::TextureFilter::Point);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    sprite->pivot = {0, 0};
    sprite->pixelsPerUnit = 16;
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition({(x - kSize / 2) / 16.f, (y - kSize / 2) / 16.f, 0});
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    return o;
  }

  std::filesystem::path album;
};

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace mossbay::testing_capture
