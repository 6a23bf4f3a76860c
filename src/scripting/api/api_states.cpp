// The local game states for scripts: GameState, GameStateInfo, LocalGameStateInfo and the main
// app's state. Records are shared: a state read from the store is the store's own. Catalogue
// pictures (IconInfo, AdPicInfo, BannerInfo) cross as plain tables. The picture downloads run
// on the CoroutineManager's host and answer their routine id (0 when they could not start).
#include <map>
#include <string>

#include "src/content/states/game_state_info.h"
#include "src/content/states/local_game_state_info.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

// The catalogue's picture records cross as tables, also as event arguments.
namespace engine {
// The specialization has to sit in the engine namespace with the template it extends, and must be
// seen before code that converts one of these types. The enable_if condition limits it to the
// three picture records, so the conversion of other types is unaffected.
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_same_v<T, mossbay::IconInfo> ||
                                      std::is_same_v<T, mossbay::AdPicInfo> ||
                                      std::is_same_v<T, mossbay::BannerInfo>>> {
  // Scripts get a table built from the record, not the record itself. Changing a field of that
  // table does not reach the C++ side until the table is assigned back.
  static void Push(lua_State* L, const T& v) { mossbay::script_api::PushTable(L, v); }
  static T To(lua_State* L, int i) { return mossbay::script_api::FromTable<T>(L, i); }
};
}  // namespace engine

namespace mossbay::script_api {

namespace {

using S = std::string;
using StatePtr = std::shared_ptr<GameStateInfo>;
using StorePtr = std::shared_ptr<LocalGameStateInfo>;

// Fetches the record that a raw Lua function was called on. The shared pointer is returned by
// value, so the record stays alive for as long as the caller holds it.
template <class T>
std::shared_ptr<T> SelfRecord(lua_State* L) {
  std::shared_ptr<T> self = Arg<std::shared_ptr<T>>(L, 1);
  // A null first argument most likely means the method was called with a dot, hence the hint in
  // the message.
  if (!self) throw engine::LuaArgError("method called without its record (use ':')");
  return self;
}

// A member a mini-game reads only; other scripts also write it.
template <class T, class G, class Set>
void Member(engine::LuaRecordBuilder<T>& record, bool writable, const char* name, G get, Set set,
            engine::LuaSig type) {
  // The choice is made once, at installation. In the read-only case the setter is dropped and only
  // the getter is registered, so there is no check at each write.
  if (writable) {
    record.Property(name, std::move(get), std::move(set), type);
  } else {
    record.Property(name, std::move(get), type);
  }
}
template <class T, class M>
void Field(engine::LuaRecordBuilder<T>& record, bool writable, const char* name, M T::*member) {
  // The same choice for plain data members. The read-only getter returns by value, so a script
  // receives a copy and not a way into the record.
  if (writable) {
    record.Field(name, member);
  } else {
    record.Property(name, [member](T* t) { return t->*member; });
  }
}

void InstallGameStateInfo(engine::LuaEnv& env) {
  // The names and numbers are written out here instead of being taken from the C++ enum, so a
  // change to that enum needs a matching change in this table.
  env.Expose("GameState")
      .Value("NotInstall", std::int64_t{0})
      .Value("CanUpdate", std::int64_t{1})
      .Value("Latest", std::int64_t{2});
  // The catalogue's records are read-only to mini-games.
  const bool writable = !IsMiniGameEnvironment(env);
  // The builder is kept in a variable because members are added in several steps, some of them
  // only for writable environments.
  auto record = env.ExposeRecord<GameStateInfo>("GameStateInfo");
  Field(record, writable, "gameName", &GameStateInfo::gameName);
  Field(record, writable, "gameState", &GameStateInfo::gameState);
  Field(record, writable, "isNewGame", &GameStateInfo::isNewGame);
  Field(record, writable, "showName", &GameStateInfo::showName);
  Field(record, writable, "version", &GameStateInfo::version);
  Member(
      record, writable, "iconInfo",
      [](lua_State* L) { return PushTable(L, SelfRecord<GameStateInfo>(L)->iconInfo); },
      [](lua_State* L) {
        // Position 1 is the record and 2 the assigned value. The conversion finishes before the
        // assignment, so a table that fails to convert leaves the old picture info in place.
        SelfRecord<GameStateInfo>(L)->iconInfo = FromTable<IconInfo>(L, 2);
        return 0;
      },
      engine::LuaSig("table"));
  Member(
      record, writable, "adPic",
      [](lua_State* L) { return PushTable(L, SelfRecord<GameStateInfo>(L)->adPic); },
      [](lua_State* L) {
        // The whole list is replaced. To change one picture, a script reads the list, edits it and
        // assigns it back.
        SelfRecord<GameStateInfo>(L)->adPic = FromTable<std::vector<AdPicInfo>>(L, 2);
        return 0;
      },
      engine::LuaSig("table[]"));
  // Mini-games do not get this method at all; without the test they could change through a call
  // what they cannot write as a field.
  if (writable) {
    record.Method("SetGameState",
                  [](GameStateInfo* g, GameState state) { g->SetGameState(state); });
  }
  // From here on the members are the same for mini-games and other scripts.
  record
      .Property("OnAdPicDownloadCallback",
                [](lua_State* L) {
                  // The event is pushed together with the shared record it belongs to and a
                  // pointer to the member, so one helper serves the three events.
                  return PushRecordEvent(L, SelfRecord<GameStateInfo>(L),
                                         &GameStateInfo::OnAdPicDownloadCallback);
                },
                engine::LuaSig("Event"))
      .Property("OnIconDownloadCallback",
                [](lua_State* L) {
                  return PushRecordEvent(L, SelfRecord<GameStateInfo>(L),
                                         &GameStateInfo::OnIconDownloadCallback);
                },
                engine::LuaSig("Event"))
      .Property("OnGameStateChangeCallback",
                [](lua_State* L) {
                  return PushRecordEvent(L, SelfRecord<GameStateInfo>(L),
                                         &GameStateInfo::OnGameStateChangeCallback);
                },
                engine::LuaSig("Event"))
      .Method("GetGameState", [](GameStateInfo* g) { return g->GetGameState(); })
      .Method("GetIcon", [](GameStateInfo* g) { return g->GetIcon(); })
      .Method(
          "DownloadIcon",
          [](lua_State* L) {
            // The call starts the routine and hands its id back at once, so the script must not
            // expect the picture to be there when this returns.
            return Push(L, StartOnCoroutineHost(SelfRecord<GameStateInfo>(L)->DownloadIcon()));
          },
          engine::LuaSig("() -> integer"))
      .Method(
          "DownloadAdPic",
          [](lua_State* L) {
            return Push(L, StartOnCoroutineHost(SelfRecord<GameStateInfo>(L)->DownloadAdPic()));
          },
          engine::LuaSig("() -> integer"))
      .Function(
          "New",
          [](lua_State* L) {
            // New is called with a dot, so the name is at position 1, not 2. New("chess") sets
            // gameName to "chess", New() sets it to an empty string, and the other fields keep
            // their C++ defaults.
            auto state = std::make_shared<GameStateInfo>();
            state->gameName = Opt<S>(L, 1, S());
            return Push(L, state);
          },
          engine::LuaSig("(gameName?: string) -> GameStateInfo"));
}

void InstallMainAppStateInfo(engine::LuaEnv& env) {
  env.ExposeRecord<MainAppStateInfo>("MainAppStateInfo")
      .Field("minVersion", &MainAppStateInfo::minVersion)
      .Field("version", &MainAppStateInfo::version)
      .Function(
          "New",
          [](lua_State* L) {
            // Both arguments are optional: New() gives an empty minVersion and version 0.
            auto state = std::make_shared<MainAppStateInfo>();
            state->minVersion = Opt<S>(L, 1, S());
            state->version = Opt<std::int64_t>(L, 2, 0);
            return Push(L, state);
          },
          engine::LuaSig("(minVersion?: string, version?: integer) -> MainAppStateInfo"));
}

void InstallLocalGameStateInfo(engine::LuaEnv& env) {
  using L_ = LocalGameStateInfo;
  // The builder is named so that the whole type can be made read-only at the end, after its
  // members have been added.
  auto store = env.ExposeRecord<L_>("LocalGameStateInfo");
  store
      // A table of the store's records by game name; assign a table to replace them.
      .Property(
          "mLocalGameStateInfo",
          [](lua_State* L) {
            // Builds a new table at each read. Its keys are copies but its values are the shared
            // records: adding a key does not change the store, while changing a record's field
            // does.
            StorePtr store = SelfRecord<L_>(L);
            // Sizes the hash part for the number of records, with no array part because the keys
            // are names.
            lua_createtable(L, 0, static_cast<int>(store->mLocalGameStateInfo.size()));
            for (const auto& [name, state] : store->mLocalGameStateInfo) {
              Push(L, state);
              // lua_setfield pops the record just pushed, so the new table is back on top for the
              // next turn and for the return.
              lua_setfield(L, -2, name.c_str());
            }
            return 1;
          },
          [](lua_State* L) {
            StorePtr store = SelfRecord<L_>(L);
            // Checked first because lua_next must be given a table.
            if (!lua_istable(L, 2)) engine::lua_detail::ThrowBadArg(L, 2, "table");
            // The new map is filled on the side and moved into the store only at the end, so an
            // error halfway leaves the store as it was.
            std::map<S, StatePtr> states;
            // A nil key tells lua_next to begin. In the loop the key is then at -2 and the value
            // at -1.
            lua_pushnil(L);
            while (lua_next(L, 2) != 0) {
              // Entries with other key types are skipped: {chess = a, [1] = b} keeps only "chess".
              // Testing the type first also matters to the walk itself, because lua_tostring would
              // turn a number key into a string in place and confuse the next lua_next.
              if (lua_type(L, -2) == LUA_TSTRING) {
                StatePtr state;
                try {
                  state = Arg<StatePtr>(L, -1);
                } catch (...) {
                  // Takes the key and value off the stack before the error travels on, so the
                  // stack is as it was before the walk.
                  lua_pop(L, 2);
                  throw;
                }
                // Null records are left out, so this setter puts none into the store.
                if (state) states[lua_tostring(L, -2)] = std::move(state);
              }
              // Only the value is popped; the key must stay for lua_next to continue from.
              lua_pop(L, 1);
            }
            // This replaces the map and does not merge into it: records missing from the assigned
            // table leave the store, and an empty table clears it.
            store->mLocalGameStateInfo = std::move(states);
            return 0;
          },
          engine::LuaSig("table<string, GameStateInfo>"))
      .Property(
          "mLocalBannerInfoDic",
          [](lua_State* L) { return PushTable(L, SelfRecord<L_>(L)->mLocalBannerInfoDic); },
          [](lua_State* L) {
            // Banner infos cross as copies, unlike the game records above, so an edit takes effect
            // only when the full table is assigned. A failed conversion keeps the old map.
            SelfRecord<L_>(L)->mLocalBannerInfoDic = FromTable<std::map<S, BannerInfo>>(L, 2);
            return 0;
          },
          engine::LuaSig("table<string, table>"))
      // The store's own record, shared: changes to it are the store's.
      .Property(
          "mLocalMainAppStateInfo", [](L_* s) { return s->mLocalMainAppStateInfo; },
          [](L_* s, std::shared_ptr<MainAppStateInfo> state) {
            s->mLocalMainAppStateInfo = std::move(state);
          })
      .Property(
          "OnBannerDownloadCallback",
          [](lua_State* L) {
            return PushRecordEvent(L, SelfRecord<L_>(L), &L_::OnBannerDownloadCallback);
          },
          engine::LuaSig("Event"))
      .Method("Save", [](L_* s) { return s->Save(); })
      .Method("GetGameList", [](L_* s) { return s->GetGameList(); })
      .Method("GetGameStateInfo", [](L_* s, const S& name) { return s->GetGameStateInfo(name); })
      .Method(
          "GetBannerInfo",
          [](lua_State* L) -> int {
            auto banner = SelfRecord<L_>(L)->GetBannerInfo(Arg<S>(L, 2));
            // Returning 0 means no results, which Lua turns into nil when the script assigns the
            // call to a variable.
            return banner ? PushTable(L, *banner) : 0;
          },
          engine::LuaSig("(name: string) -> table?"))
      .Method("GetBannerTexture", [](L_* s, const S& name) { return s->GetBannerTexture(name); })
      // GetAdPicTexture(name, sortNo) or GetAdPicTexture(name, subType) (a list, or nil for an
      // unknown subtype).
      .Method(
          "GetAdPicTexture",
          [](lua_State* L) -> int {
            StorePtr store = SelfRecord<L_>(L);
            // The type of the third argument selects the overload. A string is taken as a subtype
            // even if it holds digits, so "3" asks for a list by subtype while 3 asks for one
            // picture by sort number.
            if (lua_type(L, 3) == LUA_TSTRING) {
              return Push(L, store->GetAdPicTexture(Arg<S>(L, 2), Arg<S>(L, 3)));
            }
            return Push(L, store->GetAdPicTexture(Arg<S>(L, 2), Arg<std::int32_t>(L, 3)));
          },
          engine::LuaSig(
              "(name: string, sortNoOrSubType: integer|string) -> Texture|Texture[]|nil"))
      .Method(
          "DownloadBanner",
          [](lua_State* L) {
            // Starts the routine as the downloads on GameStateInfo do and returns its id straight
            // away.
            return Push(L, StartOnCoroutineHost(SelfRecord<L_>(L)->DownloadBanner()));
          },
          engine::LuaSig("() -> integer"))
      .Function("Instance", [] { return L_::Instance(); })
      .Function("Load", [] { return L_::Load(); })
      .Function("localGameStateInfoFileName", [] { return L_::localGameStateInfoFileName(); });
  // The state store is read-only to mini-games.
  if (IsMiniGameEnvironment(env)) store.ReadOnly();
}

}  // namespace

void InstallStates(engine::LuaEnv& env) {
  // The two record types are registered before the store whose members hand them out.
  InstallGameStateInfo(env);
  InstallMainAppStateInfo(env);
  InstallLocalGameStateInfo(env);
}

}  // namespace mossbay::script_api
