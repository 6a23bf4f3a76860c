// The engine's registry of GLSL ES 3.00 programs by name. A program is compiled the first time
// it is drawn with. Vertex inputs sit at fixed locations (position 0, colour 1, uv 2, normal 3);
// every program takes the matrix "u_matrix" (clip from object space), and material properties
// reach uniforms of the same name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct ShaderSource {
  std::string vertex;    // GLSL ES 3.00 without the version line
  std::string fragment;  // likewise; precision mediump float is set for it
};

class Shader {
 public:
  Shader(std::string name, unsigned program) : name_(std::move(name)), program_(program) {}
  const std::string& name() const { return name_; }
  // The uniform's location, or -1 when the program has none of that name.
  int Uniform(std::string_view uniform) const;
  unsigned program() const { return program_; }

 private:
  friend class Shaders;
  std::string name_;
  unsigned program_ = 0;
  mutable std::unordered_map<std::string, int> uniforms_;
};

class Shaders {
 public:
  // The built-in programs.
  static constexpr const char* kUnlitTexture = "Builtin/Unlit Texture";
  static constexpr const char* kUnlitColor = "Builtin/Unlit Color";
  // Texture x tint x vertex colour; the name content asks for.
  static constexpr const char* kSprite = "Sprites/Default";
  static constexpr const char* kVertexColor = "Builtin/Vertex Color";
  static constexpr const char* kError = "Builtin/Error";  // solid magenta
  // The vertex stage most programs share: position through "u_matrix", colour and uv passed on
  // as "v_color" and "v_uv" (a fragment stage may read either or neither).
  static const char* const kStandardVertex;

  // Adds (or replaces) a program; it compiles when first drawn.
  static void Register(std::string name, ShaderSource source);
  static bool Exists(std::string_view name);
  // The compiled program, or null when there is no such name or it does not compile (logged).
  static const Shader* Find(std::string_view name);
  // The program for drawing `name`: the error program for an unknown or broken one, logged
  // once per name.
  static const Shader* ForDrawing(std::string_view name);

 private:
  Shaders() = delete;
};

}  // namespace engine
