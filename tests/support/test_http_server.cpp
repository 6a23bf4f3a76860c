/*
 * Serves files from a folder over HTTP or HTTPS on a loopback port, logs the requests, and can
 * spoil the answer for chosen paths. Start configures the server, binds a free port and runs the
 * accept loop on its own thread; a request is logged first, then routed to a test's handler or to
 * AnswerFile, which looks up a fault script for the path. Scripts, the log and the stop flag are
 * shared between test and server threads under one mutex. Stop wakes paused answers before joining
 * the thread.
 */
#include "tests/support/test_http_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>

#include "engine/net/http_date.h"
#include "tools/devserver/static_file_answer.h"

namespace testing_support {
namespace {

// Returns null when either PEM text cannot be parsed. The constructor keeps that null, Get and
// Post then do nothing, and Start reports false.
std::unique_ptr<httplib::Server> MakeTlsServer(const TestIdentity& identity) {
  BIO* certBio = BIO_new_mem_buf(identity.certificatePem.data(),
                                 static_cast<int>(identity.certificatePem.size()));
  BIO* keyBio = BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size()));
  X509* certificate = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  BIO_free(certBio);
  BIO_free(keyBio);
  std::unique_ptr<httplib::Server> server;
  if (certificate && key) server = std::make_unique<httplib::SSLServer>(certificate, key);
  // The server's context holds its own references.
  X509_free(certificate);
  EVP_PKEY_free(key);
  return server;
}

}  // namespace

TestHttpServer::TestHttpServer(std::filesystem::path root)
    : root_(std::move(root)), server_(std::make_unique<httplib::Server>()) {}

TestHttpServer::TestHttpServer(std::filesystem::path root, const TestIdentity& identity)
    : root_(std::move(root)), tls_(true), server_(MakeTlsServer(identity)) {}

TestHttpServer::~TestHttpServer() {
  Stop();
}

void TestHttpServer::Get(const std::string& pattern, httplib::Server::Handler handler) {
  if (server_) server_->Get(pattern, std::move(handler));
}

void TestHttpServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
  if (server_) server_->Post(pattern, std::move(handler));
}

// Needs a non-null server, which Start checks before calling.
void TestHttpServer::Configure() {
  server_->set_payload_max_length(64 * 1024 * 1024);
  // A client that keeps its connection keeps it for a whole batch of files.
  server_->set_keep_alive_max_count(1000);
  // Answers written in two pieces would otherwise wait for the client's delayed ACK.
  server_->set_tcp_nodelay(true);
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    LoggedRequest logged{request.method, request.path, {}, {}, request.remote_port};
    if (request.has_header("Range")) logged.range = request.get_header_value("Range");
    if (request.has_header("If-Modified-Since")) {
      logged.ifModifiedSince = request.get_header_value("If-Modified-Since");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(logged));
    // Unhandled lets routing go on, so logging does not affect the answer.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // cpp-httplib tries handlers in the order they were registered. This catch-all is added in
  // Start, so a handler a test registers before Start wins over it, while a later one for GET
  // would not be reached.
  server_->Get("/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
    AnswerFile(request, response);
  });
}

bool TestHttpServer::Start() {
  // A joinable thread means the server was already started and not yet stopped, so a second Start
  // is refused.
  if (!server_ || !server_->is_valid() || thread_.joinable()) return false;
  Configure();
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  // The socket listens from the bind on: connections wait in its backlog until accepted.
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Set when the loop returns for whatever reason, so the wait in Start ends even if listening
    // fails at once.
    ended_ = true;
  });
  // cpp-httplib ignores a stop before its loop runs: Stop must find it running.
  while (!server_->is_running() && !ended_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return server_->is_running();
}

void TestHttpServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Changed under the mutex so that a Pause between testing the flag and going to sleep cannot
    // miss the wake-up. Without the flag, the join below would have to wait out a long stall.
    stopping_ = true;
  }
  stopCv_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

// The port is known only once Start has bound it.
std::string TestHttpServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Script(const std::string& path, FaultScript script) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier script for the path and applies to every later request for it until
  // changed or cleared. The key is compared exactly with the request's path, leading slash
  // included.
  scripts_[path] = script;
}

void TestHttpServer::ClearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

std::vector<LoggedRequest> TestHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, so a test can walk the list while server threads add to the log.
  return requests_;
}

std::vector<LoggedRequest> TestHttpServer::RequestsFor(const std::string& path) const {
  std::vector<LoggedRequest> all = Requests();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const LoggedRequest& r) { return r.path != path; }),
            all.end());
  return all;
}

std::optional<FaultScript> TestHttpServer::ScriptFor(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = scripts_.find(path);
  // A script with fault None counts as no script, which restores normal serving for that path.
  if (it == scripts_.end() || it->second.fault == ServedFault::None) return std::nullopt;
  return it->second;
}

bool TestHttpServer::Pause(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for returns the flag's value, so the result is true when the full time passed and false
  // when Stop cut it short. The lock is released while waiting, so other requests can proceed.
  return !stopCv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
}

void TestHttpServer::AnswerFile(const httplib::Request& request, httplib::Response& response) {
  std::string_view relative = mossbay::devserver::RelativePath(request);
  std::optional<FaultScript> script = ScriptFor(request.path);
  if (!script) {
    mossbay::devserver::AnswerStaticFile(root_, relative, request, response);
    return;
  }
  // These faults need no file and answer even for a path that does not exist; the remaining ones
  // spoil a real file's bytes.
  switch (script->fault) {
    case ServedFault::NotModified:
      response.status = 304;
      return;
    case ServedFault::NotFound:
      response.status = 404;
      response.set_content("Not Found", "text/plain");
      return;
    case ServedFault::ServerError:
      response.status = 500;
      response.set_content("Internal Server Error", "text/plain");
      return;
    default:
      break;
  }
  std::optional<mossbay::devserver::StaticFile> file =
      mossbay::devserver::ReadStaticFile(root_, relative);
  if (!file) {
    response.status = 404;
    return;
  }
  response.set_header("Last-Modified", engine::FormatHttpDate(file->modified));
  // The content provider runs after this method has returned, so it shares ownership of the bytes
  // and copies the script.
  auto bytes = std::make_shared<std::string>(std::move(file->bytes));
  const FaultScript s = *script;
  if (s.fault == ServedFault::Corrupt) {
    // The position wraps around the size: 10 in a 4-byte file flips the byte at index 2. XOR with
    // 0xFF always changes the byte but keeps the length, so only a content check can notice. An
    // empty file stays as it is.
    if (!bytes->empty()) (*bytes)[s.bytes % bytes->size()] ^= static_cast<char>(0xFF);
    response.set_content(*bytes, file->contentType);
    return;
  }
  // WrongLength announces more than exists: a 100-byte file with s.bytes 20 promises 120, sends
  // 100 and closes. The other faults announce the true size.
  std::size_t announced = bytes->size() + (s.fault == ServedFault::WrongLength ? s.bytes : 0);
  // Each answer is sent in one call of the provider; returning false closes the connection.
  response.set_content_provider(
      announced, file->contentType,
      [this, bytes, s](std::size_t, std::size_t, httplib::DataSink& sink) {
        const char* data = bytes->data();
        std::size_t size = bytes->size();
        switch (s.fault) {
          case ServedFault::CloseAfter:
            // Sends at most the file's size, so a 100-byte file with s.bytes 40 breaks off after
            // 40 of the 100 announced.
            sink.write(data, std::min(s.bytes, size));
            return false;
          case ServedFault::WrongLength:
            sink.write(data, size);
            return false;
          case ServedFault::Stall: {
            std::size_t first = std::min(s.bytes, size);
            // Sends the first part, waits, then sends the rest; a failed write or a Stop during
            // the wait closes the connection instead.
            if (!sink.write(data, first) || !Pause(s.seconds)) return false;
            return sink.write(data + first, size - first);
          }
          case ServedFault::Trickle: {
            // At least one byte per piece, or the loop would never advance. Ten bytes in pieces of
            // 4 go out as 4, 4 and 2, with a pause before the second and third.
            std::size_t piece = std::max<std::size_t>(1, s.bytes);
            for (std::size_t at = 0; at < size; at += piece) {
              if (at > 0 && !Pause(s.seconds)) return false;
              if (!sink.write(data + at, std::min(piece, size - at))) return false;
            }
            return true;
          }
          default:
            return sink.write(data, size);
        }
      });
}

}  // namespace testing_support
