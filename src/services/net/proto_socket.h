// One TCP client socket with asynchronous connect, send and receive. Results come back through
// four callbacks tagged with the session number, on the socket library's worker thread; a
// receiver that touches engine objects hands the work to the main thread itself. Bytes pass
// unframed. Sends are queued and go out one after the other, each whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mossbay {

using SocketBytes = std::vector<std::uint8_t>;

class ProtoSocket {
 public:
  static constexpr std::size_t kReceiveBufferBytes = 65536;

  explicit ProtoSocket(int sessionId);
  // Disconnects.
  ~ProtoSocket();
  ProtoSocket(const ProtoSocket&) = delete;
  ProtoSocket& operator=(const ProtoSocket&) = delete;

  std::function<void(int sessionId, bool ok)> OnConnectResult;
  std::function<void(int sessionId, const std::string& text)> OnBrokenResult;
  std::function<void(int sessionId, const SocketBytes& bytes)> OnReadResult;
  // The size of one whole send once all of it has gone out.
  std::function<void(int sessionId, int count)> OnSendResult;

  // Set the callbacks first. `ip` must be an IPv4 literal; anything else is reported broken.
  void Connect(const std::string& ip, int port);
  // Queues a copy of the first `length` bytes.
  void Send(const std::uint8_t* bytes, std::size_t length);
  // Forgets the callbacks and closes the socket. Once it returns no callback runs; a callback
  // running on another thread is waited for. It may be called from inside a callback.
  void Disconnect();

  int sessionId() const { return sessionId_; }

  struct Impl;

 private:
  int sessionId_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace mossbay
