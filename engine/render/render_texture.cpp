/*
 * Makes framebuffer-backed textures, lends them from a pool and copies their pixels back to the
 * CPU. The pool, the active target and the screen's surface live in one shared state. A borrowed
 * texture leaves the pool until it is released, and waits there stamped with the frame number
 * until it is borrowed again or trimmed. Reads go to the active target, or to the screen's surface
 * when none is set.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/gles.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

struct Pooled {
  std::shared_ptr<RenderTexture> texture;
  std::int64_t releasedAt = 0;
};

struct TargetState {
  std::vector<Pooled> pool;
  Ref<RenderTexture> active;
  std::shared_ptr<RenderTexture> screen;
};

TargetState& S() {
  return StaticReset::Hold([] { return TargetState{}; });
}

}  // namespace

RenderTexture::~RenderTexture() {
  // Asked before Acquire, which would otherwise try to create a context just to tear down an
  // object.
  if (!RenderContext::Available()) return;
  RenderContext::Acquire();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

int RenderTexture::MaxDimension() {
  int driver = RenderContext::MaxTextureSize();
  // MaxTextureSize gives 0 when there is no context; the texture bound then stands alone.
  return driver > 0 ? std::min(driver, Texture::kMaxDimension) : Texture::kMaxDimension;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  if (!RenderContext::Acquire()) return nullptr;
  const int bound = MaxDimension();
  if (width < 1 || height < 1 || width > bound || height > bound) {
    Log::Error("RenderTexture: " + std::to_string(width) + "x" + std::to_string(height) +
               " is outside 1.." + std::to_string(bound));
    return nullptr;
  }
  std::shared_ptr<RenderTexture> rt(new RenderTexture());
  rt->width_ = width;
  rt->height_ = height;
  // Rounds up to a supported depth: 8 becomes 16, while 17 and 32 both become 24.
  rt->depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  if (!rt->Build()) return nullptr;
  return rt;
}

// Needs the size and depth set beforehand. On failure the GL names stay in the fields, and the
// destructor frees them when Create drops the object.
bool RenderTexture::Build() {
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Must follow the creation of color_. GL's default minifying filter expects mipmaps, and with
  // only level 0 present the texture would sample as incomplete.
  SetFilter(filter_);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depthBits_ > 0) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // 24 bits carry a stencil for masking.
    glRenderbufferStorage(GL_RENDERBUFFER,
                          depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width_,
                          height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              depthBits_ == 16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Fresh render textures start transparent black, as the driver leaves them undefined.
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | (depth_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gles::CheckErrors("render texture creation");
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("RenderTexture: the framebuffer is incomplete");
    return false;
  }
  return true;
}

// The choice is stored even before the GL texture exists, so that Build can apply it. Afterwards
// the call leaves this texture bound to the current texture unit.
void RenderTexture::SetFilter(TextureFilter filter) {
  filter_ = filter;
  if (!color_) return;
  const GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
  auto& pool = S().pool;
  // Same rounding as in Create, so a request for 32 bits finds a pooled 24-bit texture.
  const int depth = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if (it->texture->width_ == width && it->texture->height_ == height &&
        it->texture->depthBits_ == depth) {
      // A reused texture keeps the pixels and filter of its last user; only a newly created one is
      // cleared.
      auto rt = std::move(it->texture);
      pool.erase(it);
      return rt;
    }
  }
  return Create(width, height, depthBits);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto& pool = S().pool;
  for (const auto& p : pool) {
    // A second entry would let two borrowers get the same texture.
    if (p.texture == texture) return;  // released twice
  }
  // Otherwise reads would keep going to a texture that the next borrower may be drawing into.
  if (S().active.get() == texture.get()) S().active.reset();
  FrameRenderer::Install();  // the frame trims the pool
  pool.push_back({texture, Time::FrameCount()});
}

int RenderTexture::PooledCount() {
  return static_cast<int>(S().pool.size());
}

void RenderTexture::TrimPool(int frames) {
  const std::int64_t now = Time::FrameCount();
  // With frames = 3, a texture released in frame 100 stays through frame 103 and goes in frame
  // 104.
  std::erase_if(S().pool, [&](const Pooled& p) { return now - p.releasedAt > frames; });
}

RenderTexture* RenderTexture::Active() {
  return S().active.get();
}

void RenderTexture::SetActive(RenderTexture* texture) {
  S().active = Ref<RenderTexture>(texture);
}

// Works in whole pixels: the rectangle is cut to the target, moved along with the destination,
// then cut to the texture. The destination is written only after the GL read has succeeded.
bool RenderTexture::ReadPixels(Texture& into, Rect source, int destX, int destY) {
  RenderTexture* target = Active() ? Active() : ScreenSurface::Get();
  if (!target) return false;
  if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
      !std::isfinite(source.height)) {
    Log::Error("ReadPixels: the source rectangle is not a number");
    return false;
  }
  // Clamp the source to the target, then the copy to the destination texture.
  long x0 = std::lround(source.x), y0 = std::lround(source.y);
  long x1 = x0 + std::lround(source.width), y1 = y0 + std::lround(source.height);
  x0 = std::max(x0, 0L);
  y0 = std::max(y0, 0L);
  x1 = std::min<long>(x1, target->width_);
  y1 = std::min<long>(y1, target->height_);
  // Moves the destination by what was cut off the source. A source x of -2 with width 10 and destX
  // 0 gives x0 = 0, x1 = 8 and dx = 2.
  long dx = destX + (x0 - std::lround(source.x));
  long dy = destY + (y0 - std::lround(source.y));
  // A negative destination skips source columns instead: dx = -3 moves x0 from 0 to 3 and writes
  // from column 0.
  if (dx < 0) x0 -= dx, dx = 0;
  if (dy < 0) y0 -= dy, dy = 0;
  // Limits the copy to the room right of dx: with a texture 8 wide and dx = 2, six columns remain,
  // so x1 = 8 becomes 6.
  x1 = std::min<long>(x1, x0 + (into.width() - dx));
  y1 = std::min<long>(y1, y0 + (into.height() - dy));
  if (x1 <= x0 || y1 <= y0) {
    Log::Error("ReadPixels: the rectangle lies outside the target or the texture");
    return false;
  }
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  std::vector<Color32> read(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
  glReadPixels(static_cast<GLint>(x0), static_cast<GLint>(y0), w, h, GL_RGBA, GL_UNSIGNED_BYTE,
               read.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gles::CheckErrors("ReadPixels")) return false;
  // Starts from the texture's present pixels so that those outside the copied rectangle survive
  // SetPixels.
  std::vector<Color32> pixels = into.GetPixels();
  for (int row = 0; row < h; ++row) {
    // Both buffers are row by row but differ in width. With dy = 1, dx = 2 and a texture 8 wide,
    // row 2 starts at pixel 3 * 8 + 2 = 26.
    std::copy_n(&read[static_cast<std::size_t>(row) * w], w,
                &pixels[static_cast<std::size_t>(dy + row) * into.width() + dx]);
  }
  into.SetPixels(std::move(pixels));
  return true;
}

std::shared_ptr<Texture> RenderTexture::ToTexture() const {
  auto tex = Texture::Create(width_, height_);
  if (!tex) return nullptr;
  // ReadPixels takes its source from the active target, so this texture is made active for the
  // call and the previous target put back afterwards.
  Ref<RenderTexture> was = S().active;
  SetActive(const_cast<RenderTexture*>(this));
  ReadPixels(*tex, Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)});
  S().active = was;
  return tex;
}

// A size change replaces the surface, so fetch the pointer anew instead of keeping it across
// frames. If creation fails the stored surface is null, and the next call tries again.
RenderTexture* ScreenSurface::Get() {
  auto& screen = S().screen;
  if (!RenderContext::Acquire()) return nullptr;
  const int w = std::min(Screen::Width(), RenderTexture::MaxDimension());
  const int h = std::min(Screen::Height(), RenderTexture::MaxDimension());
  if (screen && screen->width() == w && screen->height() == h) return screen.get();
  screen = RenderTexture::Create(w, h, 24);
  return screen.get();
}

void ScreenSurface::Release() {
  S().screen.reset();
}

}  // namespace engine
