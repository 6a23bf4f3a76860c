// The dev server's online-service answers: the analytics collector ("/track.do", signed
// events stored in a SQLite file), the time server ("/tm"), the promotion catalogue
// ("/promote_app/more/icon_info/v1", from "promote_icons.json" in the tree) and the report
// collector ("/v2/promo", signed reports stored in the same file).
#pragma once

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace mossbay::devserver {

struct ServiceOptions {
  std::string analyticsKey;        // the key analytics signs are checked with
  std::filesystem::path eventsDb;  // empty: nothing is stored
};

// One accepted analytics event or report as stored.
struct StoredEvent {
  std::string kind;    // "event" or "report"
  std::string action;  // the event's action, or the report's actionType
  std::string body;    // the posted body as received
};

class ServiceEndpoints {
 public:
  ServiceEndpoints(std::filesystem::path root, ServiceOptions options);
  ~ServiceEndpoints();
  ServiceEndpoints(const ServiceEndpoints&) = delete;
  ServiceEndpoints& operator=(const ServiceEndpoints&) = delete;

  // Adds the routes; before the server listens.
  void Install(httplib::Server& server);
  // Everything stored so far, oldest first.
  std::vector<StoredEvent> Stored() const;

 private:
  void Track(const httplib::Request& request, httplib::Response& response);
  void Report(const httplib::Request& request, httplib::Response& response);
  void Catalogue(httplib::Response& response) const;
  bool Store(const std::string& kind, const std::string& action, const std::string& body);

  std::filesystem::path root_;
  ServiceOptions options_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace mossbay::devserver
