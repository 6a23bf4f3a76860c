// The TCP client's owner: renews its socket on every Connect and forwards the socket's results
// to a receiver, on the socket library's worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "src/services/net/proto_socket.h"

namespace mossbay {

class Connector;

class IMsgReciever {
 public:
  virtual ~IMsgReciever() = default;
  virtual void OnConnected(Connector& connector, bool ok) = 0;
  virtual void OnMsgReaded(Connector& connector, const SocketBytes& bytes) = 0;
  virtual void OnSended(Connector& connector, int bytesSent) = 0;
  virtual void OnBroken(Connector& connector, const std::string& reason) = 0;
};

class Connector {
 public:
  virtual ~Connector();

  // Keeps the receiver, which must outlive the connector's connections.
  void Initialize(IMsgReciever* receiver);
  // Drops the previous socket and connects a new one under the next session number.
  void Connect(const std::string& ip, int port);
  // Sends a copy when connected and `bytes` is not empty; otherwise logs the refusal.
  void Send(const SocketBytes& bytes);
  // Drops the socket; no result of it arrives afterwards.
  void Disconnect();

  bool mConnected() const { return connected_.load(); }
  int mSessionId() const { return sessionId_.load(); }

  virtual void OnConnected(int sessionId, bool ok);
  virtual void OnReaded(int sessionId, const SocketBytes& bytes);
  virtual void OnSended(int sessionId, int count);
  virtual void OnBroken(int sessionId, const std::string& text);

 private:
  IMsgReciever* receiver_ = nullptr;
  std::atomic<int> sessionId_{0};
  std::atomic<bool> connected_{false};
  std::mutex clientMutex_;
  std::unique_ptr<ProtoSocket> client_;
};

}  // namespace mossbay
