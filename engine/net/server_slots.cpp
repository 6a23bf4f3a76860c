/*
 * Shares out a fixed number of slots per server. Enter takes a slot or joins the queue, Leave
 * gives the slot up or hands it on, and the withdrawing methods take out queued transfers without
 * touching slots. One mutex guards the map and the changes made here to holdsSlot. A queue has
 * entries only while its server's slots are all taken.
 */
#include "engine/net/server_slots.h"

#include <algorithm>

namespace engine::net_detail {

bool ServerSlots::Enter(const std::shared_ptr<CurlTransfer>& transfer) {
  std::lock_guard<std::mutex> lock(mutex_);
  Server& server = servers_[transfer->Server()];
  if (server.active < perServer_) {
    ++server.active;
    transfer->holdsSlot = true;
    return true;
  }
  server.waiting.push_back(transfer);
  return false;
}

std::shared_ptr<CurlTransfer> ServerSlots::Leave(CurlTransfer& transfer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A transfer that never got a slot, or already gave it back, must not lower the count.
  if (!transfer.holdsSlot) return nullptr;
  transfer.holdsSlot = false;
  auto it = servers_.find(transfer.Server());
  if (it == servers_.end()) return nullptr;
  Server& server = it->second;
  if (!server.waiting.empty()) {
    // The slot passes straight to the next in line.
    std::shared_ptr<CurlTransfer> next = std::move(server.waiting.front());
    // `active` stays as it is, since one holder replaces another.
    server.waiting.pop_front();
    next->holdsSlot = true;
    return next;
  }
  if (--server.active <= 0) servers_.erase(it);
  return nullptr;
}

std::shared_ptr<CurlTransfer> ServerSlots::Withdraw(const CurlTransfer& transfer) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = servers_.find(transfer.Server());
  if (it == servers_.end()) return nullptr;
  auto& waiting = it->second.waiting;
  auto found = std::find_if(waiting.begin(), waiting.end(),
                            [&](const auto& t) { return t.get() == &transfer; });
  if (found == waiting.end()) return nullptr;
  std::shared_ptr<CurlTransfer> t = std::move(*found);
  waiting.erase(found);
  return t;
}

std::vector<std::shared_ptr<CurlTransfer>> ServerSlots::WithdrawAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<CurlTransfer>> all;
  for (auto& [name, server] : servers_) {
    for (auto& t : server.waiting) all.push_back(std::move(t));
    // The active counts stay, so transfers that hold slots can still Leave.
    server.waiting.clear();
  }
  return all;
}

}  // namespace engine::net_detail
