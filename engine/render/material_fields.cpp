/*
 * Converts a material's property map to and from JSON. A bare number is a float, and the other
 * types are objects whose single key names the kind, which lets Read choose the variant type
 * without asking the shader. Read fills a local map and hands it over only at the end, so a failed
 * read leaves the caller's properties as they were.
 */
#include "engine/render/material_fields.h"

#include "engine/core/type_registry.h"
#include "engine/render/render_texture.h"

namespace engine {

bool Serializer<MaterialProperties>::Read(MaterialProperties& out, const nlohmann::json& v,
                                          ReadContext& ctx) {
  if (!v.is_object()) return ctx.Fail("material properties must be an object");
  MaterialProperties props;
  const std::string place = ctx.place;
  for (auto it = v.begin(); it != v.end(); ++it) {
    // Extends the place with the property's name, so that an error raised below, or in a nested
    // serializer, points at that property. It is set back once all have been read.
    ctx.place = place + "." + it.key();
    const nlohmann::json& value = it.value();
    if (value.is_number()) {
      props[it.key()] = value.get<float>();
      continue;
    }
    // Exactly one key is required because the first key alone decides the kind.
    if (!value.is_object() || value.size() != 1)
      return ctx.Fail("a property is a number or one of color, vector, matrix, asset");
    const std::string kind = value.begin().key();
    const nlohmann::json& body = value.begin().value();
    if (kind == "color") {
      Color c;
      if (!Serializer<Color>::Read(c, body, ctx)) return false;
      props[it.key()] = c;
    } else if (kind == "vector") {
      Vec4 vec;
      if (!Serializer<Vec4>::Read(vec, body, ctx)) return false;
      props[it.key()] = vec;
    } else if (kind == "matrix") {
      float f[16];
      if (!detail::ReadFloats(body, f, 16, ctx)) return false;
      Mat4 m;
      // Four numbers fill one column: number 13 goes to m[3][1], the y of the translation column.
      // Write uses the same order, so a matrix survives the round trip.
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = f[i];
      props[it.key()] = m;
    } else if (kind == "asset") {
      std::shared_ptr<Texture> tex;
      // Gets the whole object and not body, since the texture serializer reads the "asset" key
      // itself.
      if (!Serializer<std::shared_ptr<Texture>>::Read(tex, value, ctx)) return false;
      props[it.key()] = MaterialTexture(std::move(tex));
    } else {
      return ctx.Fail("unknown property kind \"" + kind + "\"");
    }
  }
  ctx.place = place;
  out = std::move(props);
  return true;
}

nlohmann::json Serializer<MaterialProperties>::Write(const MaterialProperties& in,
                                                     WriteContext& ctx) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, value] : in) {
    if (const float* f = std::get_if<float>(&value)) {
      out[name] = *f;
    } else if (const Color* c = std::get_if<Color>(&value)) {
      out[name] = {{"color", Serializer<Color>::Write(*c, ctx)}};
    } else if (const Vec4* vec = std::get_if<Vec4>(&value)) {
      out[name] = {{"vector", Serializer<Vec4>::Write(*vec, ctx)}};
    } else if (const Mat4* m = std::get_if<Mat4>(&value)) {
      float f[16];
      for (int i = 0; i < 16; ++i) f[i] = (*m)[i / 4][i % 4];
      out[name] = {{"matrix", detail::WriteFloats(f, 16)}};
    } else if (const auto* t = std::get_if<MaterialTexture>(&value)) {
      // Render textures are made at run time and have no file to name.
      if (const auto* tex = std::get_if<std::shared_ptr<Texture>>(t); tex && *tex)
        out[name] = Serializer<std::shared_ptr<Texture>>::Write(*tex, ctx);
    }
  }
  return out;
}

}  // namespace engine
