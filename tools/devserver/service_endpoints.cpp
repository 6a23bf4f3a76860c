/*
 * Answers the online-service requests of the dev server and records the accepted events and
 * reports in SQLite. Install binds the routes; Track and Report check an MD5 sign and the JSON and
 * then pass the raw body to Store, while the time and catalogue routes store nothing. Store and
 * Stored share one database handle under one mutex, because cpp-httplib runs handlers on several
 * threads. With no database open, requests are checked and answered in the same way but nothing is
 * kept.
 */
#include "tools/devserver/service_endpoints.h"

#include <sqlite3.h>

#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "tools/devserver/static_file_answer.h"

namespace mossbay::devserver {

namespace {

void Answer(httplib::Response& response, int status, const std::string& body) {
  response.status = status;
  response.set_content(body, "application/json");
}

// IF NOT EXISTS lets a file from an earlier run be opened again and extended. Inserts leave out
// id, so SQLite numbers the rows itself, and Stored sorts by that number.
const std::string kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, kind TEXT NOT NULL,"
    " action TEXT NOT NULL, body TEXT NOT NULL, received INTEGER NOT NULL)";

}  // namespace

ServiceEndpoints::ServiceEndpoints(std::filesystem::path root, ServiceOptions options)
    : root_(std::move(root)), options_(std::move(options)) {
  // A null db_ is the state that Store and Stored read as "storage is off".
  if (options_.eventsDb.empty()) return;
  // The schema runs only when the open succeeded. SQLite normally hands out a handle even for a
  // failed open, so it is closed in both cases; db_ then goes back to null so that nothing uses or
  // closes it again.
  if (sqlite3_open(options_.eventsDb.c_str(), &db_) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::cerr << "devserver: cannot use the events file " << options_.eventsDb << "\n";
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

ServiceEndpoints::~ServiceEndpoints() {
  if (db_) sqlite3_close(db_);
}

// The handlers capture this object, so it must stay alive for as long as the server serves.
void ServiceEndpoints::Install(httplib::Server& server) {
  server.Post("/track.do",
              [this](const httplib::Request& q, httplib::Response& r) { Track(q, r); });
  server.Post("/v2/promo",
              [this](const httplib::Request& q, httplib::Response& r) { Report(q, r); });
  server.Post("/promote_app/more/icon_info/v1",
              [this](const httplib::Request&, httplib::Response& r) { Catalogue(r); });
  server.Get("/tm", [](const httplib::Request&, httplib::Response& r) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    r.status = 200;
    r.set_content(std::to_string(now), "text/plain");
  });
}

// An event counts only when its sign matches the body and the key and the body is an envelope
// with events; anything else is a "400 Bad Request", which the app does not send again.
void ServiceEndpoints::Track(const httplib::Request& request, httplib::Response& response) {
  // The sign is the lower-case MD5 of the body followed directly by the key: body "{}" with key
  // "k" hashes "{}k". The comparison is exact, so a sign sent in upper case is refused.
  const std::string expected = AsciiLower(CryptUtils::Md5(request.body + options_.analyticsKey));
  if (request.get_header_value("sign") != expected) {
    return Answer(response, 400, R"({"code":1,"msg":"bad sign"})");
  }
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception; that value is no object, so it takes the 400 path below.
  const nlohmann::json envelope = nlohmann::json::parse(request.body, nullptr, false);
  if (!envelope.is_object() || !envelope.contains("events") || !envelope["events"].is_array()) {
    return Answer(response, 400, R"({"code":2,"msg":"not an envelope"})");
  }
  // Each event gets its own row, and each row holds the whole envelope: three events give three
  // rows with the same body. An empty array stores nothing and is still answered with 200.
  for (const nlohmann::json& event : envelope["events"]) {
    // An event that is no object, or has no string "action", is stored with an empty action, not
    // refused. The const lookup of "action" needs the key to exist, which the check before it
    // ensures.
    const std::string action =
        event.is_object() && event.value("action", nlohmann::json()).is_string()
            ? event["action"].get<std::string>()
            : std::string();
    if (!Store("event", action, request.body)) {
      return Answer(response, 500, R"({"code":3,"msg":"not stored"})");
    }
  }
  Answer(response, 200, R"({"code":0,"msg":"ok"})");
}

// Reports are signed with the app's package name over the body's ASCII form.
void ServiceEndpoints::Report(const httplib::Request& request, httplib::Response& response) {
  // Parsing comes before the sign check here, unlike in Track, because the appId that goes into
  // the sign is read from the body.
  const nlohmann::json report = nlohmann::json::parse(request.body, nullptr, false);
  if (!report.is_object() || !report.value("appId", nlohmann::json()).is_string()) {
    return Answer(response, 400, R"({"act":0,"msg":"not a report","data":null})");
  }
  const std::string appId = report["appId"].get<std::string>();
  const std::string expected =
      AsciiLower(CryptUtils::Md5(request.body + appId, CryptUtils::TextEncoding::Ascii));
  if (request.get_header_value("sign") != expected) {
    return Answer(response, 400, R"({"act":0,"msg":"bad sign","data":null})");
  }
  const nlohmann::json action = report.value("actionType", nlohmann::json());
  if (!Store("report", action.is_string() ? action.get<std::string>() : "", request.body)) {
    return Answer(response, 500, R"({"act":0,"msg":"not stored","data":null})");
  }
  Answer(response, 200, R"({"act":1,"msg":"ok","data":null})");
}

// The file is read anew for each request and sent without being parsed, so an edit shows at once.
// A missing file is still a 200, with act 0 in the body.
void ServiceEndpoints::Catalogue(httplib::Response& response) const {
  if (std::optional<StaticFile> file = ReadStaticFile(root_, "promote_icons.json")) {
    return Answer(response, 200, file->bytes);
  }
  Answer(response, 200, R"({"act":0,"msg":"no promotion","data":null})");
}

bool ServiceEndpoints::Store(const std::string& kind, const std::string& action,
                             const std::string& body) {
  std::lock_guard<std::mutex> guard(mutex_);
  // No database counts as success, so the handlers answer 200 when storage is off.
  if (!db_) return true;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO events (kind, action, body, received) VALUES (?, ?, ?,"
                         " strftime('%s','now'))",
                         -1, &insert, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_text(insert, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 2, action.c_str(), -1, SQLITE_TRANSIENT);
  // The explicit length keeps a body with a zero byte whole, where -1 would stop at that byte.
  // SQLITE_TRANSIENT makes SQLite take its own copy.
  sqlite3_bind_text(insert, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
  // An INSERT returns no rows, so SQLITE_DONE is its success; a constraint or disk error gives
  // another code. The statement is finalized either way.
  const bool ok = sqlite3_step(insert) == SQLITE_DONE;
  sqlite3_finalize(insert);
  return ok;
}

std::vector<StoredEvent> ServiceEndpoints::Stored() const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<StoredEvent> out;
  if (!db_) return out;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT kind, action, body FROM events ORDER BY id", -1, &select,
                         nullptr) != SQLITE_OK) {
    return out;
  }
  // SQLite's pointer holds only until the next step or finalize, so the text is copied. The byte
  // count is asked for after the text, so that it fits the form just returned; NULL becomes an
  // empty string.
  auto text = [&](int column) {
    const unsigned char* t = sqlite3_column_text(select, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(select, column)))
             : std::string();
  };
  while (sqlite3_step(select) == SQLITE_ROW) out.push_back({text(0), text(1), text(2)});
  sqlite3_finalize(select);
  return out;
}

}  // namespace mossbay::devserver
