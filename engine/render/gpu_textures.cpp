#include "engine/render/gpu_textures.h"

#include <unordered_map>

#include "engine/core/log.h"

namespace engine::gpu {
namespace {

struct Entry {
  std::weak_ptr<Texture> texture;
  GLuint id = 0;
  std::uint64_t revision = 0;
};

struct TextureState {
  std::unordered_map<const Texture*, Entry> entries;
  GLuint white = 0;
  GLuint black = 0;
};

// GL names belong to the process-wide context, so the copies outlive engine runs.
TextureState& S() {
  static TextureState s;
  return s;
}

void Upload(const Texture& t, Entry& e) {
  if (e.id == 0) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.pixels().data());
  const GLint filter = t.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.revision = t.revision();
  gles::CheckErrors("texture upload");
}

GLuint OnePixel(GLuint& id, const unsigned char (&rgba)[4]) {
  if (id) return id;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

}  // namespace

GLuint WhiteTexture() {
  static const unsigned char kWhite[4] = {255, 255, 255, 255};
  return OnePixel(S().white, kWhite);
}

GLuint BlackTexture() {
  static const unsigned char kBlack[4] = {0, 0, 0, 255};
  return OnePixel(S().black, kBlack);
}

GLuint TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->pixels().empty()) return WhiteTexture();
  Entry& e = S().entries[texture.get()];
  // A texture made at the address of one that is gone starts a fresh copy. While the entry's
  // texture lives it is the one at this address, so no lock is needed to tell.
  if (e.texture.expired()) {
    e.texture = texture;
    e.revision = 0;
  }
  if (e.revision != texture->revision()) Upload(*texture, e);
  return e.id;
}

void SweepTextures() {
  auto& entries = S().entries;
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

int TextureCount() {
  return static_cast<int>(S().entries.size());
}

}  // namespace engine::gpu
