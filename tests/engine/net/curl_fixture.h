// Helpers for tests of the curl client: run one transfer and collect what its callbacks saw, a
// temporary folder, and patterned bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/curl_http_client.h"

namespace engine {

// Everything one transfer's callbacks reported.
struct Fetched {
  HttpResponse response;
  HttpResponse head;
  std::string streamed;  // the pieces onBody got
  int heads = 0;
  int dones = 0;
  bool finished = false;  // onDone came within the wait
};

// One transfer in flight whose callbacks record into a Fetched.
class Fetch {
 public:
  // `stream`: the body goes through onBody; `stopAfter`: onBody answers false past that many.
  Fetch(HttpClient& client, HttpRequest request, bool stream = false, std::size_t stopAfter = 0)
      : state_(std::make_shared<State>()) {
    std::shared_ptr<State> state = state_;
    HttpCallbacks callbacks;
    callbacks.onHeaders = [state](const HttpResponse& head) {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->fetched.head = head;
      ++state->fetched.heads;
      return true;
    };
    if (stream) {
      callbacks.onBody = [state, stopAfter](std::string_view chunk) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->fetched.streamed.append(chunk);
        return stopAfter == 0 || state->fetched.streamed.size() < stopAfter;
      };
    }
    callbacks.onDone = [state](HttpResponse response) {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->fetched.response = std::move(response);
      if (++state->fetched.dones == 1) state->done.set_value();
    };
    transfer_ = client.Start(std::move(request), std::move(callbacks));
  }

  HttpTransfer& transfer() { return *transfer_; }

  // Waits up to `seconds` for onDone (generous: a busy machine is slow, not wrong).
  Fetched Wait(double seconds = 60) {
    bool finished = state_->done.get_future().wait_for(std::chrono::duration<double>(seconds)) ==
                    std::future_status::ready;
    std::lock_guard<std::mutex> lock(state_->mutex);
    Fetched copy = state_->fetched;
    copy.finished = finished;
    return copy;
  }
  // What was recorded so far.
  Fetched Now() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->fetched;
  }

 private:
  struct State {
    std::mutex mutex;
    Fetched fetched;
    std::promise<void> done;
  };
  std::shared_ptr<State> state_;
  std::shared_ptr<HttpTransfer> transfer_;
};

inline HttpRequest Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

// A temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mossbay-net-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

// Bytes that differ at every offset, so a wrong offset shows.
inline std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

}  // namespace engine
