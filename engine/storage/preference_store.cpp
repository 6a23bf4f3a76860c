/*
 * Keeps preferences in a map and mirrors them to one SQLite table. Open prepares four statements
 * and loads the usable rows; after that getters read the map alone, while setters and deletes
 * change the map and note the key in dirty_. Save replays the notes inside a transaction: a noted
 * key still in the map is upserted, one that is gone is deleted. DeleteAll sets a flag that makes
 * Save empty the table first. Close drops whatever is still pending.
 */
#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/folders.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Stored kinds. SQLite keeps a NaN REAL as NULL, so a float row with a NULL value is NaN.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite stores each value as it was bound. Load relies
// on this when it compares a value's type with its kind.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct StatementDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Null means the SQL did not compile; Open checks all four results before Load steps one.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  return Statement(stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the text may go away
// afterwards, and the explicit size means it needs no terminator.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Runs a statement that returns no rows and readies it for the next use.
bool Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  // Reset on failure too, because a statement must be reset before it can be bound again by the
  // next key or the next Save.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  // Asked after the text, since fetching the text may convert the value and the size must be that
  // of the converted bytes.
  int size = sqlite3_column_bytes(stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

}  // namespace

struct PreferenceStore::Statements {
  Statement select;
  Statement upsert;
  Statement remove;
  Statement clear;
};

// Defined here, where Statements is complete, because the unique_ptr member needs the full type to
// delete it.
PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() {
  Close();
}

PreferenceStore& PreferenceStore::Instance() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::ResetForTests() {
  Instance().Close();
}

fs::path PreferenceStore::DefaultFile() {
  return Folders::PersistentData() / kFileName;
}

bool PreferenceStore::Open(const fs::path& file) {
  Close();
  // The error text is read before Close, which drops the connection that owns it. A null db_ means
  // SQLite could not allocate even the handle.
  auto fail = [&](std::string_view what) {
    std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Log::Error("preference store: " + std::string(what) + " " + file.string() + ": " + detail);
    Close();
    return false;
  };

  // With NOMUTEX SQLite does not serialize calls on this connection, so two threads must not use
  // it at once.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    return fail("cannot open");
  }
  // SQLite reads the file lazily, so one that is not a database usually fails here rather than at
  // the open.
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("cannot read");
  }
  statements_ = std::make_unique<Statements>();
  statements_->select = Prepare(db_, "SELECT key, kind, value FROM preferences");
  statements_->upsert =
      Prepare(db_, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
  statements_->remove = Prepare(db_, "DELETE FROM preferences WHERE key = ?1");
  statements_->clear = Prepare(db_, "DELETE FROM preferences");
  if (!statements_->select || !statements_->upsert || !statements_->remove || !statements_->clear) {
    return fail("cannot prepare");
  }
  if (!Load()) return fail("cannot load");
  file_ = file;
  return true;
}

// Also works on a closed store, where each step finds nothing to release; Open and the destructor
// call it without checking.
void PreferenceStore::Close() {
  statements_.reset();  // statements go before the connection
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  file_.clear();
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
}

bool PreferenceStore::Load() {
  sqlite3_stmt* stmt = statements_->select.get();
  values_.clear();
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = ColumnText(stmt, 0);
    int kind = sqlite3_column_int(stmt, 1);
    // Asked before the value is fetched, because a conversion may make the reported type
    // meaningless.
    int type = sqlite3_column_type(stmt, 2);
    // Rows this store did not write (edited files) are skipped rather than narrowed: a value
    // out of range would be undefined behaviour to convert.
    if (kind == kInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      // A stored 3000000000 is above INT_MAX (2147483647), so it falls through to the warning. The
      // row stays in the table; only the map goes without it.
      if (v >= INT_MIN && v <= INT_MAX) {
        values_[std::move(key)] = static_cast<int>(v);
        continue;
      }
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
      double v = type == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                     : sqlite3_column_double(stmt, 2);
      // NaN and the infinities pass because a float can hold them, while a finite 1e300 is above
      // FLT_MAX and is skipped.
      if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
        values_[std::move(key)] = static_cast<float>(v);
        continue;
      }
    } else if (kind == kString && type == SQLITE_TEXT) {
      values_[std::move(key)] = ColumnText(stmt, 2);
      continue;
    }
    // The branches that move the key also continue, so it is still whole here.
    Log::Warning("preference store: skipped a malformed value for key \"" + key + "\"");
  }
  sqlite3_reset(stmt);
  // Any other code means reading stopped early, and Open then fails instead of keeping a partial
  // set of values.
  return rc == SQLITE_DONE;
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

void PreferenceStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  // The key is noted even if the new value equals the old one, so the next Save writes it again.
  if (!dirty_.contains(key)) dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The key may never have been saved; Save's DELETE then matches no row and still succeeds.
  if (!dirty_.contains(key)) dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  // Earlier notes are covered by the clear. Keys set from here on are noted anew: set a,
  // DeleteAll, set b saves as a clear and one upsert of b.
  dirty_.clear();
  clearAll_ = true;
}

bool PreferenceStore::WriteChanges() {
  // Must run before the loop, or it would delete the rows just upserted.
  if (clearAll_ && !Run(statements_->clear.get())) return false;
  for (const std::string& key : dirty_) {
    const Value* value = Find(key);
    if (!value) {
      sqlite3_stmt* stmt = statements_->remove.get();
      BindText(stmt, 1, key);
      if (!Run(stmt)) return false;
      continue;
    }
    sqlite3_stmt* stmt = statements_->upsert.get();
    BindText(stmt, 1, key);
    if (const int* i = std::get_if<int>(value)) {
      sqlite3_bind_int(stmt, 2, kInt);
      sqlite3_bind_int64(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(value)) {
      sqlite3_bind_int(stmt, 2, kFloat);
      sqlite3_bind_double(stmt, 3, *f);
    } else {
      sqlite3_bind_int(stmt, 2, kString);
      BindText(stmt, 3, std::get<std::string>(*value));
    }
    if (!Run(stmt)) return false;
  }
  return true;
}

bool PreferenceStore::Save() {
  if (!db_) {
    Log::Error("preference store: Save without an open store");
    return false;
  }
  if (!clearAll_ && dirty_.empty()) return true;

  auto fail = [&](std::string_view what) {
    // The message is built before the rollback, which would overwrite the connection's error text.
    Log::Error("preference store: cannot " + std::string(what) + " " + file_.string() + ": " +
               sqlite3_errmsg(db_));
    // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; there is
    // then no transaction to end.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
  // through the changes.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("begin saving");
  }
  if (!WriteChanges()) return fail("save");
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("commit");
  }
  dirty_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace engine
