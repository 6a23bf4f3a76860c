/*
 * Owns one socket at a time and passes its results on to the receiver. The mutex guards the socket
 * pointer, while the connected flag and session number are atomic so they can be read without it.
 * Initialize comes first, since results arriving without a receiver are dropped after the flag is
 * updated.
 */
#include "src/services/net/connector.h"

#include "engine/core/log.h"

namespace mossbay {

Connector::~Connector() {
  Disconnect();
}

void Connector::Initialize(IMsgReciever* receiver) {
  receiver_ = receiver;
  connected_ = false;
}

void Connector::Connect(const std::string& ip, int port) {
  connected_ = false;
  const int session = ++sessionId_;
  auto next = std::make_unique<ProtoSocket>(session);
  // The callbacks hold this, so the socket has to be disconnected before the connector is
  // destroyed; the destructor does that.
  next->OnConnectResult = [this](int id, bool ok) { OnConnected(id, ok); };
  next->OnBrokenResult = [this](int id, const std::string& text) { OnBroken(id, text); };
  next->OnReadResult = [this](int id, const SocketBytes& bytes) { OnReaded(id, bytes); };
  next->OnSendResult = [this](int id, int count) { OnSended(id, count); };
  std::unique_ptr<ProtoSocket> previous;
  {
    std::lock_guard<std::mutex> guard(clientMutex_);
    previous = std::move(client_);
  }
  // Silenced outside the lock: one of its callbacks may be running and calling back in here.
  if (previous) previous->Disconnect();
  std::lock_guard<std::mutex> guard(clientMutex_);
  client_ = std::move(next);
  client_->Connect(ip, port);
}

void Connector::Send(const SocketBytes& bytes) {
  // Held through the send so that Disconnect or Connect on another thread cannot take the socket
  // away midway.
  std::lock_guard<std::mutex> guard(clientMutex_);
  if (!connected_ || bytes.empty() || !client_) {
    engine::Log::Error("[Socket] 无法发送数据，原因：未成功连接服务器 或 数据包为空！");
    return;
  }
  client_->Send(bytes.data(), bytes.size());
}

void Connector::Disconnect() {
  std::unique_ptr<ProtoSocket> previous;
  {
    std::lock_guard<std::mutex> guard(clientMutex_);
    // Taking the pointer out under the lock means that, of two simultaneous calls, only one gets
    // the socket to close.
    previous = std::move(client_);
  }
  if (previous) previous->Disconnect();
  // Cleared last, so a connect result handled while the socket was closing cannot leave the flag
  // set.
  connected_ = false;
}

// The state changes before the receiver hears of it, so it can send from its handler.
void Connector::OnConnected(int, bool ok) {
  connected_ = ok;
  if (receiver_) receiver_->OnConnected(*this, ok);
}

void Connector::OnReaded(int, const SocketBytes& bytes) {
  if (receiver_) receiver_->OnMsgReaded(*this, bytes);
}

void Connector::OnSended(int, int count) {
  if (receiver_) receiver_->OnSended(*this, count);
}

void Connector::OnBroken(int, const std::string& text) {
  engine::Log::Error(text);
  // Cleared before the receiver is told, so a Send from its handler is refused and logged.
  connected_ = false;
  if (receiver_) receiver_->OnBroken(*this, text);
}

}  // namespace mossbay
