/*
 * Holds shader sources by name and compiles each one when it is first looked up. Shaders::Find
 * does the compiling through Build and remembers both success and failure; ForDrawing wraps it and
 * falls back to the error program. The state lasts as long as the process, apart from the set of
 * names already warned about. Compiling needs a render context, so Find acquires one first.
 */
#include "engine/render/shader.h"

#include <map>
#include <memory>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gles.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

struct Entry {
  ShaderSource source;
  std::unique_ptr<Shader> compiled;
  // Set after a failed build so that the same source is not compiled and logged on every lookup;
  // Register clears it.
  bool failed = false;
};

struct ShaderState {
  std::map<std::string, Entry, std::less<>> entries;
  std::set<std::string, std::less<>> warned;  // names the error program stood in for
};

// Programs belong to the process-wide context; only the warnings start again per run.
ShaderState& S() {
  static ShaderState s = [] {
    ShaderState st;
    for (auto& [name, source] : BuiltinShaders()) st.entries[name].source = std::move(source);
    return st;
  }();
  static const bool registered = [] {
    StaticReset::Register(&s, [] { s.warned.clear(); });
    return true;
  }();
  (void)registered;
  return s;
}

GLuint CompileStage(GLenum stage, const std::string& body, const std::string& name) {
  // GLSL wants the version line first, so it is put in front here and a source must not bring its
  // own. Fragment stages in GLSL ES have no default float precision, hence the second line.
  const std::string text = std::string("#version 300 es\nprecision mediump float;\n") + body;
  GLuint id = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(id, 1, &src, nullptr);
  glCompileShader(id);
  GLint ok = 0;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(id, sizeof info, nullptr, info);
    Log::Error("Shader \"" + name + "\" does not compile: " + info);
    glDeleteShader(id);
    return 0;
  }
  return id;
}

std::unique_ptr<Shader> Build(const std::string& name, const ShaderSource& source);

}  // namespace

// Locations are cached per program, including -1, so a name the program lacks is also asked of the
// driver only once. Replacing the program destroys this object and its cache together.
int Shader::Uniform(std::string_view uniform) const {
  auto it = uniforms_.find(std::string(uniform));
  if (it != uniforms_.end()) return it->second;
  std::string key(uniform);
  int loc = glGetUniformLocation(program_, key.c_str());
  uniforms_.emplace(std::move(key), loc);
  return loc;
}

namespace {

std::unique_ptr<Shader> Build(const std::string& name, const ShaderSource& source) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, source.vertex, name);
  GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, source.fragment, name) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return nullptr;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The linked program no longer needs the stage objects. GL only marks attached shaders for
  // deletion, and they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    Log::Error("Shader \"" + name + "\" does not link: " + info);
    glDeleteProgram(program);
    return nullptr;
  }
  return std::make_unique<Shader>(name, program);
}

}  // namespace

// Replacing a program destroys its Shader, so pointers that Find returned for this name earlier
// become invalid. The new source is not compiled here; its errors appear at the next Find.
void Shaders::Register(std::string name, ShaderSource source) {
  Entry& e = S().entries[name];
  if (e.compiled) glDeleteProgram(e.compiled->program_);
  e.compiled.reset();
  e.failed = false;
  e.source = std::move(source);
}

bool Shaders::Exists(std::string_view name) {
  return S().entries.count(name) > 0;
}

const Shader* Shaders::Find(std::string_view name) {
  auto it = S().entries.find(name);
  if (it == S().entries.end() || it->second.failed) return nullptr;
  Entry& e = it->second;
  if (!e.compiled) {
    // Having no context is not recorded as a failure, so a later call tries again.
    if (!RenderContext::Acquire()) return nullptr;
    e.compiled = Build(it->first, e.source);
    e.failed = !e.compiled;
  }
  return e.compiled.get();
}

const Shader* Shaders::ForDrawing(std::string_view name) {
  if (const Shader* s = Find(name)) return s;
  if (S().warned.insert(std::string(name)).second)
    Log::Error("Shader \"" + std::string(name) +
               "\" is missing or broken; drawing with the "
               "error shader");
  // This can still be null, when the error program itself cannot be had, so callers have to check.
  return Find(kError);
}

}  // namespace engine
