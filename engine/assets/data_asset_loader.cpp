// Data assets: {"type": "SettingAsset", "fields": {"Language": 40, ...}}. The type is a
// registered asset type; each field is read through the description that declares it.
#include <nlohmann/json.hpp>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/sprite.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine::resources_detail {
namespace {

using nlohmann::json;

bool ReadFields(const TypeDesc& desc, Object* obj, const json& fields, ReadContext& ctx) {
  if (!fields.is_object()) return ctx.Fail("\"fields\" must be an object");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const TypeDesc* declaring = nullptr;
    const FieldDesc* f = desc.FindField(it.key(), &declaring);
    ctx.place = "fields." + it.key();
    if (!f) return ctx.Fail("unknown field \"" + it.key() + "\" of " + desc.name);
    if (!f->read(declaring->Owner(obj), it.value(), ctx)) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Object> LoadDataAsset(LoadInput in, const ResourceQuery& query) {
  RegisterSpriteType();
  ReadContext ctx;
  ctx.document = in.fileName;
  ctx.place = "type";
  ctx.resolveAsset = in.resolver ? in.resolver : Resources::Resolver();
  auto fail = [&](std::string_view what) {
    ctx.Fail(what);
    Log::Error(ctx.error);
    return nullptr;
  };

  json doc = json::parse(in.text, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error(in.fileName + ": malformed JSON");
    return nullptr;
  }
  if (!doc.is_object()) return fail("a data asset must be an object");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") {
      ctx.place = it.key();
      return fail("unknown key \"" + it.key() + "\" of a data asset");
    }
  }
  auto type = doc.find("type");
  if (type == doc.end() || !type->is_string()) return fail("a data asset needs a \"type\"");
  const std::string typeName = type->get<std::string>();
  const TypeDesc* desc = Types::Find(typeName);
  if (!desc || desc->kind != TypeKind::Asset || !desc->create)
    return fail("unknown asset type \"" + typeName + "\"");

  std::shared_ptr<Object> obj(desc->create());
  // Another kind than the caller asked for is not an error: the caller looks elsewhere.
  if (query.accepts && !query.accepts(*obj)) return nullptr;

  if (auto fields = doc.find("fields"); fields != doc.end()) {
    ctx.place = "fields";
    if (!ReadFields(*desc, obj.get(), *fields, ctx)) {
      Log::Error(ctx.error);
      return nullptr;
    }
  }
  // A data asset holds no objects, so every {"ref": N} in it points at nothing.
  const std::map<std::int64_t, Object*> none;
  for (auto& fix : ctx.fixups) {
    if (!fix(none, ctx)) {
      Log::Error(ctx.error);
      return nullptr;
    }
  }
  obj->SetName(in.baseName);
  if (auto* asset = dynamic_cast<Asset*>(obj.get())) asset->SetPath(std::move(in.assetPath));
  return obj;
}

}  // namespace engine::resources_detail
