// Downloads for scripts: GameDownloaderManager (the queue), GameDownloader (one game's run) and
// Updater (the main app's own content), with their events. Address groups are arrays of base
// addresses tried in order; a single string stands for a group of one.
#include <string>
#include <vector>

#include "src/content/download/game_downloader.h"
#include "src/content/download/game_downloader_manager.h"
#include "src/content/download/updater.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;
using Urls = std::vector<S>;

// Lets callers accept one address or several. The string "a" becomes a list holding just "a",
// while a table goes through the normal list conversion. The exact type test matters: lua_isstring
// would also accept numbers.
Urls UrlGroup(lua_State* L, int i) {
  if (lua_type(L, i) == LUA_TSTRING) return {Arg<S>(L, i)};
  return Arg<Urls>(L, i);
}

// Fetches the object for the raw functions, which read the stack themselves. A dot call puts the
// first real argument at index 1, so the error text names the colon as the cure. The result is
// never null, and callers use it without another test.
template <class T>
T* Self(lua_State* L) {
  T* self = Arg<T*>(L, 1);
  if (!self) throw engine::LuaArgError("method called without its object (use ':')");
  return self;
}

// The members a game run and the updater share.
template <class T>
void RunMembers(engine::LuaTypeBuilder<T>& type) {
  // CurrentState crosses as an integer whose meaning depends on T, because the two emState tables
  // differ: 7 is Failed for a GameDownloader but Completed for the Updater. Scripts have to
  // compare it with the table of the same type.
  type.Method("IsDone", [](T* t) { return t->IsDone(); })
      .Method("IsFailed", [](T* t) { return t->IsFailed(); })
      .Method("ErrorCode", [](T* t) { return static_cast<int>(t->ErrorCode()); })
      .Method("CurrentState", [](T* t) { return static_cast<int>(t->CurrentState()); })
      .Method("CurrentStateCompleteValue", [](T* t) { return t->CurrentStateCompleteValue(); })
      .Method("CurrentStateTotalValue", [](T* t) { return t->CurrentStateTotalValue(); })
      .Method("TotalSize", [](T* t) { return t->TotalSize(); })
      .Method("Reset", [](T* t) { t->Reset(); });
  // Both events are read through Self, so a missing object throws before the member pointer is
  // used. T must have OnUpdate and OnDone; OnError isn't required here, and GameDownloader adds
  // its own.
  type.Property(
      "OnUpdate", [](lua_State* L) { return PushMemberEvent(L, Self<T>(L), &T::OnUpdate); },
      engine::LuaSig("Event"));
  type.Property(
      "OnDone", [](lua_State* L) { return PushMemberEvent(L, Self<T>(L), &T::OnDone); },
      engine::LuaSig("Event"));
}

// Adds to the shared run members what concerns a single game: its name, error event, progress, and
// the two start calls.
void InstallGameDownloader(engine::LuaEnv& env) {
  using G = GameDownloader;
  auto type = env.ExposeType<G>("GameDownloader");
  RunMembers(type);
  type.Property(
          "OnError", [](lua_State* L) { return PushMemberEvent(L, Self<G>(L), &G::OnError); },
          engine::LuaSig("Event"))
      .Property("GamePackName", [](G* g) { return g->GamePackName(); })
      .Method("IsDownload", [](G* g) { return g->IsDownload(); })
      .Method("CurrentStateProgress", [](G* g) { return g->CurrentStateProgress(); })
      .Method("CurrentProgress", [](G* g) { return g->CurrentProgress(); })
      .Method("CancelDownload", [](G* g) { g->CancelDownload(); })
      .Method("AbortDownload", [](G* g) { g->AbortDownload(); })
      .Method(
          "StartDownload",
          [](lua_State* L) {
            // Index 1 is the downloader, 2 the address or addresses, and 3 the pack name, which is
            // required. The boolean result goes back to the script immediately; later progress is
            // read from the events or the state methods.
            return Push(L, Self<G>(L)->StartDownload(UrlGroup(L, 2), Arg<S>(L, 3)));
          },
          engine::LuaSig("(urls: string|string[], gamePackName: string) -> boolean"))
      .Method(
          "StartCheckDownloadSize",
          [](lua_State* L) {
            // Takes the same arguments as StartDownload and also returns a boolean, so a script
            // can swap one call for the other.
            return Push(L, Self<G>(L)->StartCheckDownloadSize(UrlGroup(L, 2), Arg<S>(L, 3)));
          },
          engine::LuaSig("(urls: string|string[], gamePackName: string) -> boolean"));
  // The numbers are written by hand and have to match what CurrentState casts from the C++ enum.
  // The names are what scripts look up, including the spelling DownloadManifeset, so correcting a
  // name here would break scripts that use it.
  env.Expose("GameDownloader.emState")
      .Value("None", std::int64_t{0})
      .Value("VerifyURL", std::int64_t{1})
      .Value("DownloadManifeset", std::int64_t{2})
      .Value("DownloadAssetBundle", std::int64_t{3})
      .Value("CopyCacheFile", std::int64_t{4})
      .Value("Dispose", std::int64_t{5})
      .Value("Completed", std::int64_t{6})
      .Value("Failed", std::int64_t{7})
      .Value("Cancel", std::int64_t{8})
      .Value("Abort", std::int64_t{9});
}

// The manager doesn't use RunMembers, since it stands for many games and not one run. Its cancel,
// abort, reset and lookup calls therefore take the game's name, where a GameDownloader acts on
// itself.
void InstallManager(engine::LuaEnv& env) {
  using M = GameDownloaderManager;
  auto type = env.ExposeType<M>("GameDownloaderManager");
  type.Property(
          "OnUpdate", [](lua_State* L) { return PushMemberEvent(L, Self<M>(L), &M::OnUpdate); },
          engine::LuaSig("Event"))
      .Property(
          "OnDone", [](lua_State* L) { return PushMemberEvent(L, Self<M>(L), &M::OnDone); },
          engine::LuaSig("Event"))
      .Property(
          "OnError", [](lua_State* L) { return PushMemberEvent(L, Self<M>(L), &M::OnError); },
          engine::LuaSig("Event"))
      .Method(
          "StartDownload",
          [](lua_State* L) {
            // Unlike the call of the same name on GameDownloader, this returns nothing, so a
            // script can't test the result to learn whether the download began. It can use
            // OnError, OnDone or GetDownloader instead.
            Self<M>(L)->StartDownload(UrlGroup(L, 2), Arg<S>(L, 3));
            return 0;
          },
          engine::LuaSig("(urls: string|string[], gamePackName: string)"))
      .Method(
          "StartCheckDownloadSize",
          [](lua_State* L) {
            // Accepts the same address forms as the download call and likewise returns no result.
            Self<M>(L)->StartCheckDownloadSize(UrlGroup(L, 2), Arg<S>(L, 3));
            return 0;
          },
          engine::LuaSig("(urls: string|string[], gamePackName: string)"))
      .Method("CancelDownload", [](M* m, const S& game) { m->CancelDownload(game); })
      .Method("AbortDownload", [](M* m, const S& game) { m->AbortDownload(game); })
      .Method("Reset", [](M* m, const S& game) { m->Reset(game); })
      .Method("GetDownloader", [](M* m, const S& game) { return m->GetDownloader(game); })
      .Method("DownloadingCount", [](M* m) { return m->DownloadingCount(); })
      .Method("IsRunning", [](M* m) { return m->IsRunning(); })
      .Method("QueuedCount", [](M* m) { return static_cast<std::int64_t>(m->QueuedCount()); });
  // MAX_WORKER is copied in as a constant at installation, so it is a number for scripts to read
  // and not a setting.
  type.Value("MAX_WORKER", std::int64_t{M::MAX_WORKER}).Function("Instance", [] {
    return M::Instance();
  });
}

// Shares RunMembers with GameDownloader but names its start and stop calls after updating, and
// registers no OnError event; scripts learn of a failure through IsFailed and ErrorCode.
void InstallUpdater(engine::LuaEnv& env) {
  using U = Updater;
  auto type = env.ExposeType<U>("Updater");
  RunMembers(type);
  type.Method(
          "StartUpdate",
          [](lua_State* L) {
            // The game name may be left out here, and StartUpdate then gets an empty string. The
            // addresses stay required: with nothing at index 2, UrlGroup goes on to the list
            // conversion.
            return Push(L, Self<U>(L)->StartUpdate(UrlGroup(L, 2), Opt<S>(L, 3, S())));
          },
          engine::LuaSig("(urls: string|string[], gameName?: string) -> boolean"))
      .Method(
          "StartCheckUpdateSize",
          [](lua_State* L) {
            // The name is optional in the same way as for StartUpdate, so both calls can be made
            // with the addresses alone.
            return Push(L, Self<U>(L)->StartCheckUpdateSize(UrlGroup(L, 2), Opt<S>(L, 3, S())));
          },
          engine::LuaSig("(urls: string|string[], gameName?: string) -> boolean"))
      .Method("CancelUpdate", [](U* u) { u->CancelUpdate(); })
      .Method("AbortUpdate", [](U* u) { u->AbortUpdate(); });
  // GamePackName is a function of the class here and needs calling, as in Updater.GamePackName(),
  // whereas on a GameDownloader it is a property read without parentheses.
  type.Function("Instance", [] { return U::Instance(); }).Function("GamePackName", [] {
    return U::GamePackName();
  });
  // This list has its own numbering and can't be merged with GameDownloader.emState: Initialize
  // takes 1, which moves VerifyURL from 1 to 2 and Completed from 6 to 7.
  env.Expose("Updater.emState")
      .Value("None", std::int64_t{0})
      .Value("Initialize", std::int64_t{1})
      .Value("VerifyURL", std::int64_t{2})
      .Value("DownloadMainConfig", std::int64_t{3})
      .Value("UpdateAssetBundle", std::int64_t{4})
      .Value("CopyCacheFile", std::int64_t{5})
      .Value("Dispose", std::int64_t{6})
      .Value("Completed", std::int64_t{7})
      .Value("Failed", std::int64_t{8})
      .Value("Cancel", std::int64_t{9})
      .Value("Abort", std::int64_t{10});
}

}  // namespace

// Each installer registers its own type and touches no other's, so the order is free. A new member
// common to runs and updates goes in RunMembers, which reaches both types through the first and
// last of these calls.
void InstallDownloads(engine::LuaEnv& env) {
  InstallGameDownloader(env);
  InstallManager(env);
  InstallUpdater(env);
}

}  // namespace mossbay::script_api
