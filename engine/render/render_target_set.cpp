/*
 * Binds up to four equally sized render textures to one framebuffer as consecutive colour
 * attachments. Create checks the list before it makes any GL object, and the finished set shares
 * ownership of its textures. The active set is a plain pointer that owns nothing, so whoever
 * activates a set must also keep it alive.
 */
#include "engine/render/render_target_set.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gles.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

struct SetState {
  RenderTargetSet* active = nullptr;
};

SetState& S() {
  return StaticReset::Hold([] { return SetState{}; });
}

}  // namespace

RenderTargetSet::~RenderTargetSet() {
  // Without this, Active would go on returning a destroyed set.
  if (S().active == this) S().active = nullptr;
  if (framebuffer_ && RenderContext::Available()) {
    RenderContext::Acquire();
    glDeleteFramebuffers(1, &framebuffer_);
  }
}

std::unique_ptr<RenderTargetSet> RenderTargetSet::Create(
    std::vector<std::shared_ptr<RenderTexture>> targets) {
  if (targets.empty() || targets.size() > 4 || !RenderContext::Acquire()) {
    Log::Error("RenderTargetSet: one to four render textures are needed");
    return nullptr;
  }
  for (const auto& t : targets) {
    // The null test comes first, so a null targets[0] is caught on the first pass before its size
    // is read.
    if (!t || t->width() != targets[0]->width() || t->height() != targets[0]->height()) {
      Log::Error("RenderTargetSet: the render textures must all be there and of one size");
      return nullptr;
    }
  }
  std::unique_ptr<RenderTargetSet> set(new RenderTargetSet());
  set->width_ = targets[0]->width();
  set->height_ = targets[0]->height();
  glGenFramebuffers(1, &set->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, set->framebuffer_);
  std::vector<GLenum> buffers;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, targets[i]->colorTexture(),
                           0);
    buffers.push_back(attachment);
  }
  // A new framebuffer object draws to attachment 0 alone; outputs 1 and up are dropped unless
  // listed here.
  glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gles::CheckErrors("render target set creation");
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("RenderTargetSet: the framebuffer is incomplete");
    // Leaving here destroys the set, whose destructor deletes the framebuffer.
    return nullptr;
  }
  set->targets_ = std::move(targets);
  return set;
}

RenderTargetSet* RenderTargetSet::Active() {
  return S().active;
}

void RenderTargetSet::SetActive(RenderTargetSet* set) {
  S().active = set;
}

}  // namespace engine
