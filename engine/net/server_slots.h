// Connection slots per server: at most `perServer` transfers of one server are in curl at a
// time; the others wait here, in order, without any time-out running. Thread-safe; its lock is
// never held while another lock is taken. Private to engine/net.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/curl_transfer.h"

namespace engine::net_detail {

class ServerSlots {
 public:
  explicit ServerSlots(int perServer) : perServer_(perServer < 1 ? 1 : perServer) {}

  // True when `transfer` took a slot and may start now; otherwise it joined its server's queue.
  bool Enter(const std::shared_ptr<CurlTransfer>& transfer);
  // Frees the slot `transfer` held. Answers the next waiting transfer of its server, which took
  // the slot and must now start, or null.
  std::shared_ptr<CurlTransfer> Leave(CurlTransfer& transfer);
  // Takes `transfer` out of its queue; null when it was not waiting.
  std::shared_ptr<CurlTransfer> Withdraw(const CurlTransfer& transfer);
  // Empties every queue.
  std::vector<std::shared_ptr<CurlTransfer>> WithdrawAll();

 private:
  struct Server {
    int active = 0;
    std::deque<std::shared_ptr<CurlTransfer>> waiting;
  };

  const int perServer_;
  std::mutex mutex_;
  std::map<std::string, Server> servers_;
};

}  // namespace engine::net_detail
