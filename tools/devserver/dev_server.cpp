#include "tools/devserver/dev_server.h"

#include <chrono>
#include <thread>

#include "tools/devserver/static_file_answer.h"

namespace mossbay::devserver {

std::vector<std::string> SummaryFilesFor(const std::string& lang) {
  if (lang == "chinese") return {"summary_zh.json", "summary.json"};
  return {"summary_en.json", "summary.json"};
}

DevServer::DevServer(std::filesystem::path root, ServiceOptions services)
    : root_(std::move(root)),
      services_(std::make_unique<ServiceEndpoints>(root_, std::move(services))) {
  // cpp-httplib's default lets a second listener share the port (SO_REUSEPORT), which would then
  // answer part of the requests from its own tree. Only a port left in TIME_WAIT is taken over.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_.Get("/summary", [this](const httplib::Request& request, httplib::Response& response) {
    AnswerSummary(request, response);
  });
  // Small answers (the services') would otherwise wait for the client's delayed ACK.
  server_.set_tcp_nodelay(true);
  services_->Install(server_);
  server_.Get("/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
    AnswerStaticFile(root_, RelativePath(request), request, response);
  });
}

int DevServer::Bind(int port) {
  if (port == 0) return server_.bind_to_any_port("127.0.0.1");
  return server_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool DevServer::Serve() {
  bool served = server_.listen_after_bind();
  ended_ = true;
  return served;
}

void DevServer::Stop() {
  // cpp-httplib ignores a stop before its loop runs, so wait for the loop (or its end).
  while (!server_.is_running() && !ended_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server_.stop();
}

void DevServer::AnswerSummary(const httplib::Request& request, httplib::Response& response) {
  for (const std::string& name : SummaryFilesFor(request.get_param_value("lang"))) {
    if (std::optional<StaticFile> file = ReadStaticFile(root_, name)) {
      response.status = 200;
      response.set_content(std::move(file->bytes), "application/json");
      return;
    }
  }
  response.status = 404;
  response.set_content("No summary", "text/plain");
}

}  // namespace mossbay::devserver
