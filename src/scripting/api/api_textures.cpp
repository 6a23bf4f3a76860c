// The texture cache for scripts: DynamicAssetManager, the DynamicAssetData asset and its
// sprite records (shared records: changes from scripts reach the asset's own list).
#include <string>

#include "src/content/textures/dynamic_asset_data.h"
#include "src/content/textures/dynamic_asset_manager.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;
using TexturePtr = std::shared_ptr<engine::Texture>;
using InfoPtr = std::shared_ptr<SpriteInfo>;

// Leaves one new table on the stack. It is a snapshot: writing to its fields from a script does
// not change the TrimInfo, and centerOffset is computed at the moment of the push.
void PushTrim(lua_State* L, const TrimInfo& trim) {
  lua_createtable(L, 0, 4);
  Push(L, trim.originWidth);
  lua_setfield(L, -2, "originWidth");
  Push(L, trim.originHeight);
  lua_setfield(L, -2, "originHeight");
  Push(L, trim.trimRect);
  lua_setfield(L, -2, "trimRect");
  Push(L, trim.GetCenterOffset());
  lua_setfield(L, -2, "centerOffset");
}

// Binds the texture cache. Methods with optional arguments are written against the raw Lua stack,
// where index 1 is the object and the script's own arguments start at 2; the others take typed
// lambdas.
void InstallManager(engine::LuaEnv& env) {
  using M = DynamicAssetManager;
  // The builder is kept in a variable because it is used twice: here for members that need an
  // object, and further down for functions called on the type itself.
  auto type = env.ExposeType<M>("DynamicAssetManager");
  type.Property(
          "logDetails", [](M* m) { return m->logDetails; }, [](M* m, bool v) { m->logDetails = v; })
      .Property(
          "isAutoCallTesselReleaseEnabled", [](M* m) { return m->isAutoCallTesselReleaseEnabled; },
          [](M* m, bool v) { m->isAutoCallTesselReleaseEnabled = v; })
      // GetTexture(path, writable?, name?): takes one reference; give it back with RemoveTexture.
      .Method(
          "GetTexture",
          [](lua_State* L) -> int {
            M* m = Arg<M*>(L, 1);
            // A null object ends as a script error that points at the usual cause, a dot where the
            // call needs a colon.
            if (!m) throw engine::LuaArgError("method called without its object (use ':')");
            // Leaving out writable means false. Whatever GetTexture answers is pushed as the one
            // result, which the signature marks as possibly nil.
            return Push(L, m->GetTexture(Arg<S>(L, 2), Opt<bool>(L, 3, false), Opt<S>(L, 4, S())));
          },
          engine::LuaSig("(path: string, writable?: boolean, name?: string) -> Texture?"))
      .Method(
          "RemoveTexture",
          [](lua_State* L) -> int {
            M* m = Arg<M*>(L, 1);
            if (!m) throw engine::LuaArgError("method called without its object (use ':')");
            // writable has the same default as in GetTexture. A texture taken with writable = true
            // has to be given back with true as well, since the flag is part of what names the
            // request.
            m->RemoveTexture(Arg<S>(L, 2), Opt<bool>(L, 3, false));
            return 0;
          },
          engine::LuaSig("(path: string, writable?: boolean)"))
      // The references held on a cached image; 0 when it is not cached.
      .Method(
          "Count",
          [](lua_State* L) -> int {
            M* m = Arg<M*>(L, 1);
            if (!m) throw engine::LuaArgError("method called without its object (use ':')");
            // KeyOf combines path and flag, so the same path counts separately for writable and
            // plain use. FindEntry answers null for an unknown key, which is reported as 0 and not
            // as an error.
            const auto* entry = m->FindEntry(M::KeyOf(Arg<S>(L, 2), Opt<bool>(L, 3, false)));
            return Push(L, entry ? entry->count() : 0);
          },
          engine::LuaSig("(path: string, writable?: boolean) -> integer"))
      .Method("DisposeDynamicAsset", [](M* m) { m->DisposeDynamicAsset(); })
      .Method("LogStatusInfo", [](M* m) { return m->LogStatusInfo(); });
  // These take no object, so scripts call them with a dot: DynamicAssetManager.Instance().
  type.Function("Instance", [] { return M::Instance(); })
      .Function("transparentSprite", [] { return M::transparentSprite(); })
      .Function("TotalAllocatedBytes",
                [] { return static_cast<std::int64_t>(M::TotalAllocatedBytes()); });
}

void InstallSpriteInfo(engine::LuaEnv& env) {
  // Fields bound by member pointer work on the record itself. sprite and texture are given a
  // getter and no setter, and CreateSprite needs the raw stack for its optional flag.
  env.ExposeRecord<SpriteInfo>("SpriteInfo")
      .Field("name", &SpriteInfo::name)
      .Field("rect", &SpriteInfo::rect)
      .Field("border", &SpriteInfo::border)
      .Field("pivot", &SpriteInfo::pivot)
      .Field("textureGUID", &SpriteInfo::textureGUID)
      .Field("originalName", &SpriteInfo::originalName)
      .Field("alignment", &SpriteInfo::alignment)
      .Field("isDirty", &SpriteInfo::isDirty)
      .Property("sprite", [](SpriteInfo* i) { return i->sprite; })
      .Property("texture", [](SpriteInfo* i) { return i->texture; })
      .Method(
          "CreateSprite",
          [](lua_State* L) -> int {
            SpriteInfo* info = Arg<SpriteInfo*>(L, 1);
            if (!info) throw engine::LuaArgError("method called without its record (use ':')");
            // The texture is argument 2 because the record takes index 1; writable is false when
            // omitted.
            return Push(L, info->CreateSprite(Arg<TexturePtr>(L, 2), Opt<bool>(L, 3, false)));
          },
          engine::LuaSig("(texture: Texture, writable?: boolean) -> Sprite?"));
  // The numbers are written out here and not derived from a C++ enumeration, so a change to the
  // numbering used for alignments has to be repeated in this table.
  env.Expose("SpriteAlignment")
      .Value("Center", std::int64_t{0})
      .Value("TopLeft", std::int64_t{1})
      .Value("TopCenter", std::int64_t{2})
      .Value("TopRight", std::int64_t{3})
      .Value("LeftCenter", std::int64_t{4})
      .Value("RightCenter", std::int64_t{5})
      .Value("BottomLeft", std::int64_t{6})
      .Value("BottomCenter", std::int64_t{7})
      .Value("BottomRight", std::int64_t{8})
      .Value("Custom", std::int64_t{9});
}

// Binds the asset that holds the sprite records. Typed lambdas cover the plain calls; the raw ones
// handle an optional prefix, arguments of more than one type and a value that may be absent.
void InstallData(engine::LuaEnv& env) {
  using D = DynamicAssetData;
  env.ExposeType<D>("DynamicAssetData")
      .Property(
          "path", [](D* d) { return d->path; }, [](D* d, S v) { d->path = std::move(v); })
      .Property(
          "trimInfo",
          [](lua_State* L) -> int {
            D* d = Arg<D*>(L, 1);
            // Returning no results reads as nil in the script, which is how an asset without trim
            // data shows itself. A missing object takes the same path here, unlike in the methods
            // below, which throw.
            if (!d || !d->trimInfo) return 0;
            // Each read of trimInfo builds a fresh table, so a script that needs several fields
            // does better to keep it in a local.
            PushTrim(L, *d->trimInfo);
            return 1;
          },
          engine::LuaSig("table?"))
      .Property("sprites", [](D* d) { return d->sprites; })
      .Method(
          "Count", [](D* d) { return d->Count(); },
          engine::LuaSig("(path: string, writable?: boolean) -> integer"))
      .Method("IsTrimValid", [](D* d) { return d->IsTrimValid(); })
      .Method("Contains", [](D* d, const S& name) { return d->Contains(name); })
      .Method("GetSpriteInfo", [](D* d, const S& name) { return d->GetSpriteInfo(name); })
      .Method(
          "GetListOfSprites",
          [](lua_State* L) -> int {
            D* d = Arg<D*>(L, 1);
            if (!d) throw engine::LuaArgError("method called without its object (use ':')");
            return Push(L, d->GetListOfSprites(Opt<S>(L, 2, S())));
          },
          engine::LuaSig("(prefix?: string) -> SpriteInfo[]"))
      // GetSprite(nameOrRecord, texture)
      .Method(
          "GetSprite",
          [](lua_State* L) -> int {
            D* d = Arg<D*>(L, 1);
            if (!d) throw engine::LuaArgError("method called without its object (use ':')");
            // Both forms take the texture at index 3, so it is converted first; a bad texture is
            // reported before a bad name or record.
            const TexturePtr texture = Arg<TexturePtr>(L, 3);
            // lua_type tells real strings from numbers, whereas lua_isstring would accept both.
            // Anything but a string goes to the record conversion.
            if (lua_type(L, 2) == LUA_TSTRING) {
              return Push(L, d->GetSprite(Arg<S>(L, 2), texture));
            }
            return Push(L, d->GetSprite(Arg<InfoPtr>(L, 2), texture));
          },
          engine::LuaSig("(nameOrInfo: string|SpriteInfo, texture: Texture) -> Sprite?"))
      .Method("RectAt", [](D* d, int index) { return d->RectAt(index); })
      // Remove(record) or Remove({record, ...})
      .Method(
          "Remove",
          [](lua_State* L) -> int {
            D* d = Arg<D*>(L, 1);
            if (!d) throw engine::LuaArgError("method called without its object (use ':')");
            // A table is taken as a list, anything else as a single record. The whole list is
            // converted before Remove runs, so a bad element raises its error with nothing removed
            // yet.
            if (lua_istable(L, 2)) {
              d->Remove(Arg<SpriteInfoList>(L, 2));
            } else {
              d->Remove(Arg<InfoPtr>(L, 2));
            }
            return 0;
          },
          engine::LuaSig("(infoOrList: SpriteInfo|SpriteInfo[])"))
      .Method("Add", [](D* d, const S& name, engine::Rect rect, const S& guid) {
        // rect arrives as a table read field by field, where a missing number counts as 0: {x = 4,
        // y = 8, width = 16} gives a height of 0. The script gets no result back.
        d->Add(name, rect, guid);
      });
}

}  // namespace

// The entry point for this group. The three installers expose separate names and pass nothing to
// one another except the environment.
void InstallTextures(engine::LuaEnv& env) {
  InstallManager(env);
  InstallSpriteInfo(env);
  InstallData(env);
}

}  // namespace mossbay::script_api
