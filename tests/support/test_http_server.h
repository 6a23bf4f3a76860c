// Loopback HTTP(S) server for tests: 127.0.0.1 on an ephemeral port, static files from a
// folder (ranges, Last-Modified, If-Modified-Since), scripted faults per path and a log of the
// requests as they arrive.
//
//   testing_support::TestHttpServer server(folder);
//   server.Script("/big.bin", {testing_support::ServedFault::CloseAfter, 1000});
//   ASSERT_TRUE(server.Start());
//   client.Start(Get(server.Url("/big.bin")), ...);
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_certificates.h"

namespace testing_support {

enum class ServedFault {
  None,
  CloseAfter,   // sends `bytes` of the announced file, then closes the connection
  Stall,        // sends `bytes`, stops for `seconds`, then sends the rest
  WrongLength,  // announces `bytes` more than the file, sends the file, then closes
  NotModified,  // 304 whatever the request
  NotFound,     // 404
  ServerError,  // 500
  Trickle,      // `bytes` at a time with `seconds` between the pieces
  Corrupt,      // the file with the byte at `bytes` (modulo its size) flipped
};

struct FaultScript {
  ServedFault fault = ServedFault::None;
  std::size_t bytes = 0;
  double seconds = 0;
};

struct LoggedRequest {
  std::string method;
  std::string path;
  std::string range;            // the Range header; empty when absent
  std::string ifModifiedSince;  // the If-Modified-Since header; empty when absent
  int remotePort = -1;          // the client's port: one value per connection
};

class TestHttpServer {
 public:
  // Plain HTTP serving the files under `root`.
  explicit TestHttpServer(std::filesystem::path root);
  // HTTPS with `identity` (see TestCertificateAuthority).
  TestHttpServer(std::filesystem::path root, const TestIdentity& identity);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Extra routes (regular expressions over the path), before Start; they come before the files.
  void Get(const std::string& pattern, httplib::Server::Handler handler);
  void Post(const std::string& pattern, httplib::Server::Handler handler);

  // Binds 127.0.0.1 on a free port and serves; false when it cannot.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "http(s)://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;

  // Faults by exact path; any time.
  void Script(const std::string& path, FaultScript script);
  void ClearScripts();

  std::vector<LoggedRequest> Requests() const;
  std::vector<LoggedRequest> RequestsFor(const std::string& path) const;

 private:
  void Configure();
  void AnswerFile(const httplib::Request& request, httplib::Response& response);
  std::optional<FaultScript> ScriptFor(const std::string& path) const;
  // Sleeps up to `seconds`; false when the server stops meanwhile.
  bool Pause(double seconds);

  std::filesystem::path root_;
  bool tls_ = false;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<bool> ended_{false};

  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, FaultScript> scripts_;
  std::vector<LoggedRequest> requests_;
};

}  // namespace testing_support
