#include "engine/render/render_context.h"

#include <malloc.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/gles.h"

namespace engine {
namespace {

struct ContextState {
  bool tried = false;
  bool ok = false;
  std::string failure;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  bool external = false;  // a window's context, kept current by its owner
  int maxTextureSize = 0;
};

// Process-wide on purpose: it outlives every engine run and is never reset.
ContextState& S() {
  static ContextState s;
  return s;
}

bool Fail(ContextState& s, std::string why) {
  s.failure = std::move(why);
  Log::Error("Rendering is not available: " + s.failure);
  return false;
}

// The software rasteriser frees and takes back a couple of megabytes of frame memory each
// frame. With the allocator's default trimming that memory goes back to the system at once and
// every frame faults it in anew, which costs more than the frame's own work: freed memory is kept
// up to a bound instead. (Fixing the trim threshold also fixes the threshold for mapping large
// blocks on their own, so that is set too, to the allocator's largest.)
void KeepFrameMemory() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

void ReadLimits(ContextState& s) {
  KeepFrameMemory();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s.maxTextureSize);
  GLint rb = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
  if (rb > 0 && rb < s.maxTextureSize) s.maxTextureSize = rb;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

bool Create(ContextState& s) {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return Fail(s, "EGL has no eglGetPlatformDisplayEXT");
  s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s.display == EGL_NO_DISPLAY) return Fail(s, "no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s.display, &major, &minor)) {
    s.display = EGL_NO_DISPLAY;
    return Fail(s, "the surfaceless EGL display does not initialise");
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail(s, "EGL does not offer GL ES");
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count < 1) {
    config = nullptr;  // surfaceless contexts may go without a config
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
  s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
  if (s.context == EGL_NO_CONTEXT) return Fail(s, "no GL ES 3 context");
  if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context))
    return Fail(s, "the GL ES 3 context cannot be made current without a surface");
  ReadLimits(s);
  return true;
}

}  // namespace

bool RenderContext::Acquire() {
  ContextState& s = S();
  if (!s.tried) {
    s.tried = true;
    s.ok = Create(s);
    return s.ok;
  }
  if (s.ok && !s.external && eglGetCurrentContext() != s.context)
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
  return s.ok;
}

bool RenderContext::UseCurrent(std::string* error) {
  ContextState& s = S();
  if (s.tried) {
    if (error) *error = "a render context was already made";
    return false;
  }
  const GLubyte* version = glGetString(GL_VERSION);
  const std::string v = version ? reinterpret_cast<const char*>(version) : "";
  if (v.rfind("OpenGL ES 3", 0) != 0) {
    if (error) *error = "the current context is not GL ES 3 (" + (v.empty() ? "none" : v) + ")";
    return false;
  }
  s.tried = s.ok = s.external = true;
  ReadLimits(s);
  return true;
}

bool RenderContext::Available() {
  return S().ok;
}

const std::string& RenderContext::FailureReason() {
  return S().failure;
}

std::string RenderContext::Describe() {
  if (!Acquire()) return "no context";
  auto str = [](GLenum name) {
    const GLubyte* v = glGetString(name);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
  };
  return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

int RenderContext::MaxTextureSize() {
  return Acquire() ? S().maxTextureSize : 0;
}

namespace gles {

bool CheckErrors(const char* where) {
  bool clean = true;
  for (int i = 0; i < 8; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    clean = false;
    Log::Error(std::string("GL error 0x") +
               [&] {
                 char buf[16];
                 std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(e));
                 return std::string(buf);
               }() +
               " in " + where);
  }
  return clean;
}

}  // namespace gles
}  // namespace engine
