/*
 * Moves a set of staged files into an installed folder in a way that can be repeated after an
 * interruption. Commit sets the files aside in a subfolder of staging, syncs them, writes the
 * journal and calls Apply; Recover reads a journal it finds in staging and calls the same Apply
 * with the lists from it. The journal's presence is the only record of a pending install: Apply
 * removes it after every move has succeeded and keeps it otherwise. A pending journal has to be
 * recovered before the next Commit, which starts by emptying the subfolder.
 */
#include "src/content/download/install_journal.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "src/content/core/common.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{16} << 20;
// The files a journal moves wait here, apart from the configuration names a later run
// stages in the same folder.
constexpr const char* kCommitFolder = "InstallJournal.files";

// The function-local static is built on first use, so the hook does not depend on the
// initialisation order of other statics.
InstallJournal::StepHook& Hook() {
  static InstallJournal::StepHook hook;
  return hook;
}

// Calling an empty std::function throws, so the hook is tested first.
void Step(const std::string& step) {
  if (Hook()) Hook()(step);
}

struct Entries {
  std::vector<std::string> moves;
  std::vector<std::string> deletes;
};

// On false, `out` may already hold some names, so the caller must not use it; Recover returns
// without applying them.
bool ReadJournal(const fs::path& file, Entries* out) {
  const engine::ReadFileResult read = engine::ReadFileBounded(file, kMaxJournalBytes);
  if (!read.ok()) return false;
  // With exceptions turned off, bad JSON gives a discarded value, which the is_object test below
  // rejects.
  const nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
  if (!j.is_object()) return false;
  for (const char* key : {"moves", "deletes"}) {
    if (!j.contains(key) || !j[key].is_array()) return false;
    for (const auto& v : j[key]) {
      if (!v.is_string()) return false;
      (std::string(key) == "moves" ? out->moves : out->deletes).push_back(v.get<std::string>());
    }
  }
  return true;
}

// Moves one staged file into place; a file already moved by an earlier attempt is left.
bool MoveIn(const fs::path& staging, const fs::path& installed, const std::string& name) {
  // The names may come from a journal read back from disk, so they are checked again here against
  // both folders.
  const engine::CheckedPath from = engine::CheckedJoin(staging, name);
  const engine::CheckedPath to = engine::CheckedJoin(installed, name);
  if (!from || !to) {
    engine::Log::Error("InstallJournal - refused the name \"" + name + "\"");
    return false;
  }
  std::error_code ec;
  // A missing source is normal on a repeated run. If the process was killed after two of three
  // moves, the next run accepts the first two because their targets exist, then moves the third.
  if (!fs::exists(from.path, ec)) {
    if (fs::is_regular_file(to.path, ec)) return true;
    engine::Log::Error("InstallJournal - " + name + " is neither staged nor installed");
    return false;
  }
  // A name such as "game001/ui" needs its folder first. If creating it fails, the rename fails as
  // well and that error is the one logged.
  fs::create_directories(to.path.parent_path(), ec);
  fs::rename(from.path, to.path, ec);
  if (ec) {
    engine::Log::Error("InstallJournal - cannot move " + name + ": " + ec.message());
    return false;
  }
  return true;
}

bool Apply(const fs::path& staging, const fs::path& installed, const Entries& entries,
           const fs::path& journal) {
  bool ok = true;
  for (const std::string& name : entries.moves) {
    if (!MoveIn(staging / kCommitFolder, installed, name)) {
      ok = false;
      continue;
    }
    Step("moved:" + name);
  }
  // Nothing is deleted while a move is outstanding, and the journal stays so that Recover can try
  // again.
  if (!ok) return false;
  std::error_code ec;
  for (const std::string& name : entries.deletes) {
    const engine::CheckedPath target = engine::CheckedJoin(installed, name);
    // Removing a file that is already gone is no error, so a repeated run can pass over earlier
    // deletes.
    if (target) fs::remove(target.path, ec);
  }
  // The moves must be on disk before the journal that would redo them goes.
  engine::SyncFileSystem(installed);
  fs::remove(journal, ec);
  engine::SyncFileSystem(staging);
  fs::remove_all(staging / kCommitFolder, ec);
  return true;
}

// "game001/ui" gives "game001"; a name without a slash comes back whole, because find then returns
// npos.
std::string FirstSegment(const std::string& name) {
  return name.substr(0, name.find('/'));
}

}  // namespace

bool InstallJournal::Commit(const fs::path& staging, const fs::path& installed,
                            const std::vector<std::string>& moves,
                            const std::vector<std::string>& deletes) {
  std::error_code ec;
  fs::create_directories(installed, ec);
  const fs::path files = staging / kCommitFolder;
  // Drops files set aside by a run that stopped before its journal was written, so the folder
  // holds this call's names only.
  fs::remove_all(files, ec);
  for (const std::string& name : moves) {
    const engine::CheckedPath from = engine::CheckedJoin(staging, name);
    const engine::CheckedPath to = engine::CheckedJoin(files, name);
    // A name that starts with the commit folder would point into the very folder the files are
    // being collected in.
    if (!from || !to || FirstSegment(name) == kCommitFolder) {
      engine::Log::Error("InstallJournal - refused the name \"" + name + "\"");
      return false;
    }
    fs::create_directories(to.path.parent_path(), ec);
    fs::rename(from.path, to.path, ec);
    if (ec) {
      engine::Log::Error("InstallJournal - cannot set aside " + name + ": " + ec.message());
      return false;
    }
  }
  // The staged files must be durable before a journal says they can be moved.
  if (!engine::SyncFileSystem(staging)) {
    engine::Log::Error("InstallJournal - cannot sync " + staging.string());
    return false;
  }
  const nlohmann::json j = {{"moves", moves}, {"deletes", deletes}};
  const fs::path journal = staging / FILE_NAME;
  std::string why;
  // This write is the turning point. A false return before it leaves the installed files as they
  // were; a false return after it means an install that Recover still has to finish.
  if (!engine::WriteFileAtomic(journal, j.dump(), &why, engine::WriteDurability::Synced)) {
    engine::Log::Error("InstallJournal - cannot write the journal: " + why);
    return false;
  }
  Step("journal");
  return Apply(staging, installed, Entries{moves, deletes}, journal);
}

bool InstallJournal::Recover(const fs::path& staging, const fs::path& installed) {
  const fs::path journal = staging / FILE_NAME;
  std::error_code ec;
  // Without a journal nothing is pending, and staging is kept: packages already downloaded there
  // can still be used.
  if (!fs::exists(journal, ec)) return true;
  Entries entries;
  if (!ReadJournal(journal, &entries)) {
    // WriteFileAtomic never leaves a part, so this is not our journal: nothing was moved for it.
    engine::Log::Error("InstallJournal - unreadable journal " + journal.string());
    fs::remove(journal, ec);
    return true;
  }
  engine::Log::Info("InstallJournal - completing " + journal.string());
  if (!Apply(staging, installed, entries, journal)) return false;
  // Committed: what is left in the staging folder belongs to the finished run.
  fs::remove_all(staging, ec);
  return true;
}

bool InstallJournal::RecoverGame(std::string_view game) {
  // Lower case gives the same folder names PackUpdate builds for the pack.
  const std::string lower = AsciiLower(game);
  const engine::CheckedPath staging = engine::CheckedJoin(Common::CACHE_PATH(), lower);
  const engine::CheckedPath installed = engine::CheckedJoin(Common::PATH(), lower);
  if (!staging || !installed) return false;
  return Recover(staging.path, installed.path);
}

void InstallJournal::RecoverAll() {
  std::error_code ec;
  const fs::path cache = Common::CACHE_PATH();
  if (cache.empty() || !fs::is_directory(cache, ec)) return;
  for (const auto& entry : fs::directory_iterator(cache, ec)) {
    if (!entry.is_directory(ec)) continue;
    const std::string game = entry.path().filename().string();
    const engine::CheckedPath installed = engine::CheckedJoin(Common::PATH(), game);
    // The result is not used, so a game that cannot be completed does not stop the others.
    if (installed) Recover(entry.path(), installed.path);
  }
}

void InstallJournal::SetStepHookForTests(StepHook hook) {
  Hook() = std::move(hook);
}

}  // namespace mossbay
