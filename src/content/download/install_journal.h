// Commits a staged download into a game's installed folder so that a failure, a cancel or a
// kill at any point leaves the old content or the new, never a mix after the next launch.
//
// The staging folder holds the verified new files under their installed names. Commit sets
// them aside in a folder of its own beside the journal, writes "InstallJournal.cfg" into the
// staging folder (synced), listing the files to move into place (packages first,
// configuration files last) and the obsolete packages to delete, then applies it and removes
// it. Recover completes any journal a killed commit left behind; every file a
// journal names was verified before it was written.
//   {"moves": ["game001/ui", "ResourcesManifest.cfg", "AssetBundle"], "deletes": ["game001/old"]}
// Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mossbay {

class InstallJournal {
 public:
  static constexpr const char* FILE_NAME = "InstallJournal.cfg";

  // Writes the journal and applies it. False (logged) when the journal cannot be written (the
  // installed folder is untouched) or a move fails (the journal stays for Recover).
  static bool Commit(const std::filesystem::path& staging, const std::filesystem::path& installed,
                     const std::vector<std::string>& moves,
                     const std::vector<std::string>& deletes);

  // Completes the journal in `staging`, if any, into `installed`; true when none is left.
  static bool Recover(const std::filesystem::path& staging, const std::filesystem::path& installed);
  // Recover for one game: CACHE_PATH/<game> into PATH/<game> (lower case).
  static bool RecoverGame(std::string_view game);
  // Recover for every game folder in CACHE_PATH; what a launch runs before loading content.
  static void RecoverAll();

  // Tests: called with "journal" once the journal is durable and with "moved:" + name after
  // each move, so a test can end the process at a chosen step.
  using StepHook = std::function<void(const std::string& step)>;
  static void SetStepHookForTests(StepHook hook);

 private:
  InstallJournal() = delete;
};

}  // namespace mossbay
