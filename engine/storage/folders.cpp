/*
 * Holds four process-wide folder paths behind one mutex. Each public getter and setter names its
 * path with a member pointer and goes through Get or Set, so those two helpers do the locking for
 * them. A path that has not been set comes back empty.
 */
#include "engine/storage/folders.h"

#include <mutex>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Set on the main thread, read by workers building download and cache paths.
struct FolderState {
  std::mutex mutex;
  fs::path persistentData;
  fs::path temporaryCache;
  fs::path shippedAssets;
  fs::path builtinResources;
};

FolderState& State() {
  static FolderState* state = new FolderState();  // never destroyed: workers may read late
  return *state;
}

// Returns a copy made while the lock is held; a reference would let a worker read the path while
// Set is assigning it.
fs::path Get(fs::path FolderState::*member) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.*member;
}

void Set(fs::path FolderState::*member, const fs::path& folder) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.*member = folder;
}

}  // namespace

fs::path Folders::PersistentData() {
  return Get(&FolderState::persistentData);
}
fs::path Folders::TemporaryCache() {
  return Get(&FolderState::temporaryCache);
}
fs::path Folders::ShippedAssets() {
  return Get(&FolderState::shippedAssets);
}
fs::path Folders::BuiltinResources() {
  return Get(&FolderState::builtinResources);
}

void Folders::SetPersistentData(const fs::path& folder) {
  Set(&FolderState::persistentData, folder);
}
void Folders::SetTemporaryCache(const fs::path& folder) {
  Set(&FolderState::temporaryCache, folder);
}
void Folders::SetShippedAssets(const fs::path& folder) {
  Set(&FolderState::shippedAssets, folder);
}
void Folders::SetBuiltinResources(const fs::path& folder) {
  Set(&FolderState::builtinResources, folder);
}

// Takes the lock once for the four paths, so no Set can land between two clears.
void Folders::ResetForTests() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.persistentData.clear();
  s.temporaryCache.clear();
  s.shippedAssets.clear();
  s.builtinResources.clear();
}

}  // namespace engine
