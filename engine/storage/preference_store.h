// The key-value preference store: int, float and string values by key. Values set are held in
// memory; Save makes everything set or deleted since the last Save durable in one SQLite
// transaction, so a process that dies without saving loses only those changes. Main thread.
//
// A key holds one kind at a time: setting it as another kind replaces the value, and reading it
// as a kind it does not hold answers the caller's default (an int is not read as a float).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace engine {

class PreferenceStore {
 public:
  // The database file's name inside the persistent-data folder.
  static constexpr const char* kFileName = "preferences.db";

  PreferenceStore();
  ~PreferenceStore();  // closes without saving
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The store the whole system uses; the host opens it on start-up.
  static PreferenceStore& Instance();
  // Closes the shared store without saving and forgets its values.
  static void ResetForTests();
  // Folders::PersistentData() / kFileName.
  static std::filesystem::path DefaultFile();
  // Saves the shared store when the app pauses and at shutdown (see FrameHooks). Calling it
  // again replaces the earlier hooks.
  static void InstallFrameHooks();

  // Opens (creating if needed) the database and loads its values, replacing what is in memory.
  // On failure the error is logged, false is returned and the store stays closed and empty.
  bool Open(const std::filesystem::path& file);
  // Drops the database connection and the values in memory. Does not save.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the changes since the last Save in one transaction. False (and logged) when the
  // store is not open or the write failed; the changes then stay pending for the next Save.
  bool Save();

 private:
  using Value = std::variant<int, float, std::string>;
  struct Statements;

  // Transparent lookup so string_view keys need no copy.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  bool Load();
  bool WriteChanges();

  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::filesystem::path file_;
  ValueMap values_;
  KeySet dirty_;           // keys set or deleted since the last Save
  bool clearAll_ = false;  // DeleteAll since the last Save
};

}  // namespace engine
