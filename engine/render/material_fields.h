// Private to render: how a material's properties read from and write to documents.
//   {"_Glossiness": 0.5, "_Color": {"color": [1, 0, 0, 1]}, "_Offset": {"vector": [0, 0, 1, 1]},
//    "_MainTex": {"asset": "ui/a.png"}, "_Warp": {"matrix": [16 numbers, column by column]}}
#pragma once

#include <map>
#include <string>

#include "engine/core/serializer.h"
#include "engine/render/material.h"

namespace engine {

using MaterialProperties = std::map<std::string, MaterialValue, std::less<>>;

template <>
struct Serializer<MaterialProperties> {
  static bool Read(MaterialProperties& out, const nlohmann::json& v, ReadContext& ctx);
  static nlohmann::json Write(const MaterialProperties& in, WriteContext& ctx);
  static void Copy(MaterialProperties& d, const MaterialProperties& s, CopyContext&) { d = s; }
};

}  // namespace engine
