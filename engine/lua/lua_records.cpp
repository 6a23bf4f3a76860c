// Records as userdata boxes holding a shared owner, one metatable per record type.
#include "engine/lua/lua_records.h"

#include <map>
#include <string>

#include "engine/lua/lua_core.h"

namespace engine::lua_detail {
namespace {

// The box itself carries no type: the metatable attached to the userdata tells which record type
// it holds.
struct RecordBox {
  std::shared_ptr<void> record;
};

RecordType* FindType(Core& core, std::type_index type) {
  auto it = core.recordTypes.find(type);
  return it == core.recordTypes.end() ? nullptr : &it->second;
}

// Null unless the value carries exactly this type's metatable, so a record of a derived type does
// not pass for its base. `lua_getmetatable` pushes nothing when it fails, which keeps the early
// return balanced.
RecordBox* CheckBox(lua_State* L, int index, const RecordType& type) {
  void* p = lua_touserdata(L, index);
  if (!p || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.metatable);
  const bool same = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return same ? static_cast<RecordBox*>(p) : nullptr;
}

// __index(record, key): methods, then properties and fields.
LuaNative IndexHandler(RecordType* type) {
  return [type](lua_State* L) -> int {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->methods);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TNIL) return 1;
    lua_pop(L, 2);
    // The view points into the Lua string at index 2, so the search must finish before
    // `lua_settop` drops the key. Methods win over properties here, the reverse of the order
    // within an exposed object type.
    auto it = type->getters.find(std::string_view(lua_tostring(L, 2)));
    if (it == type->getters.end()) return 0;
    lua_settop(L, 1);
    LuaNative get = it->second;
    return get(L);
  };
}

// __newindex(record, key, value): writable properties and fields only.
LuaNative NewIndexHandler(RecordType* type) {
  return [type](lua_State* L) -> int {
    const std::string key = LuaConvert<std::string>::To(L, 2);
    auto it = type->setters.find(key);
    if (it == type->setters.end()) {
      throw LuaArgError("no writable member '" + key + "' in " + type->name);
    }
    // Moves the value to index 2, where a setter bound by `Field` reads it.
    lua_remove(L, 2);
    LuaNative set = it->second;
    set(L);
    return 0;
  };
}

// Gives up this box's share; the record itself lives on while another `shared_ptr` holds it.
int RecordGc(lua_State* L) {
  if (auto* box = static_cast<RecordBox*>(lua_touserdata(L, 1))) box->~RecordBox();
  return 0;
}

int RecordEq(lua_State* L) {
  // Only records of one type compare (__eq also meets other userdata).
  bool sameType = false;
  if (lua_getmetatable(L, 1) && lua_getmetatable(L, 2)) sameType = lua_rawequal(L, -1, -2);
  // The test above pushes zero, one or two metatables depending on where it stops, so the stack is
  // cut to a fixed height.
  lua_settop(L, 2);
  auto* a = sameType ? static_cast<RecordBox*>(lua_touserdata(L, 1)) : nullptr;
  auto* b = sameType ? static_cast<RecordBox*>(lua_touserdata(L, 2)) : nullptr;
  lua_pushboolean(L, a && b && a->record == b->record);
  return 1;
}

}  // namespace

// The first registration of a type wins; a repeat, even under another name, changes nothing.
void AddRecordType(Core& core, std::string_view name, std::type_index type) {
  if (!core.L || core.disposed) return;
  auto [it, added] = core.recordTypes.try_emplace(type);
  if (!added) return;
  lua_State* L = core.L;
  RecordType& t = it->second;
  t.name = std::string(name);
  lua_newtable(L);
  t.methods = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_createtable(L, 0, 6);
  // The handlers keep the address of this `recordTypes` entry, so it must stay in place as long as
  // scripts can reach the metatable.
  PushNative(L, IndexHandler(&t));
  lua_setfield(L, -2, "__index");
  PushNative(L, NewIndexHandler(&t));
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, RecordGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, RecordEq);
  lua_setfield(L, -2, "__eq");
  lua_pushstring(L, t.name.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushliteral(L, "record");
  lua_setfield(L, -2, "__metatable");
  t.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

// `AddRecordType` must have run for the type first, otherwise the member is dropped silently.
// Methods go into a Lua table, while getters and setters stay in the `RecordType`.
void AddRecordMember(Core& core, std::type_index type, std::string_view name, LuaNative get,
                     LuaNative set, bool method) {
  if (!core.L || core.disposed) return;
  RecordType* t = FindType(core, type);
  if (!t) return;
  if (method) {
    lua_State* L = core.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->methods);
    lua_pushlstring(L, name.data(), name.size());
    PushNative(L, std::move(get));
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return;
  }
  t->getters[std::string(name)] = std::move(get);
  if (set) t->setters[std::string(name)] = std::move(set);
}

void PushRecord(lua_State* L, std::shared_ptr<void> record, std::type_index type) {
  if (!record) {
    lua_pushnil(L);
    return;
  }
  Core* core = CoreOf(L);
  RecordType* t = core ? FindType(*core, type) : nullptr;
  if (!t) throw LuaArgError(std::string("record type not exposed to scripts: ") + type.name());
  // Having no user value, a record cannot be mistaken for an engine object by `TestHandle`.
  void* mem = lua_newuserdatauv(L, sizeof(RecordBox), 0);
  new (mem) RecordBox{std::move(record)};
  lua_rawgeti(L, LUA_REGISTRYINDEX, t->metatable);
  lua_setmetatable(L, -2);
}

// Reads go on working, as the getters stay; assignments then fail in `NewIndexHandler`. A setter
// added afterwards works again.
void DropRecordSetters(Core& core, std::type_index type) {
  if (RecordType* t = FindType(core, type)) t->setters.clear();
}

void CheckRecordSelf(lua_State* L, std::type_index type, const std::string& method) {
  Core* core = CoreOf(L);
  RecordType* t = core ? FindType(*core, type) : nullptr;
  if (t && CheckBox(L, 1, *t)) return;
  const std::string name = t ? t->name : std::string("record");
  throw LuaArgError("bad self for " + name + ":" + method + " (" + name + " expected, got " +
                    luaL_typename(L, 1) + "); call it as rec:" + method + "(...)");
}

// The result shares ownership, so the record outlives its box if the script drops that meanwhile.
std::shared_ptr<void> ToRecord(lua_State* L, int index, std::type_index type) {
  if (lua_isnoneornil(L, index)) return nullptr;
  Core* core = CoreOf(L);
  RecordType* t = core ? FindType(*core, type) : nullptr;
  RecordBox* box = t ? CheckBox(L, index, *t) : nullptr;
  if (!box) ThrowBadArg(L, index, t ? t->name.c_str() : "record");
  return box->record;
}

}  // namespace engine::lua_detail
