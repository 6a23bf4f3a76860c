// The dev content server: a packed content tree on 127.0.0.1, with byte ranges and
// Last-Modified, and the catalogue summary request ("/summary?p=..&lang=.."), answered with
// "summary_zh.json" for lang=chinese or "summary_en.json" otherwise, "summary.json" when that
// one is missing: the names the app ships its own summaries under. It also answers the online
// services (see ServiceEndpoints).
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/devserver/service_endpoints.h"

namespace mossbay::devserver {

// The summary file names tried, in order, for a request's "lang" value.
std::vector<std::string> SummaryFilesFor(const std::string& lang);

class DevServer {
 public:
  explicit DevServer(std::filesystem::path root, ServiceOptions services = {});

  // Binds 127.0.0.1:`port` (0: a free port). Answers the port, or -1 when it cannot bind, also
  // when another server listens there.
  int Bind(int port);
  // Serves until Stop; false when it could not serve.
  bool Serve();
  // Any thread.
  void Stop();
  const ServiceEndpoints& services() const { return *services_; }

 private:
  void AnswerSummary(const httplib::Request& request, httplib::Response& response);

  std::filesystem::path root_;
  httplib::Server server_;
  std::unique_ptr<ServiceEndpoints> services_;
  std::atomic<bool> ended_{false};
};

}  // namespace mossbay::devserver
