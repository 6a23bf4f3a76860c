// How the device reaches the internet. The device layer sets it from its profile.
#pragma once

#include <atomic>

namespace engine {

enum class NetworkReach { NotReachable = 0, ViaCarrier = 1, ViaLocalNetwork = 2 };

class Reachability {
 public:
  // Any thread. Until the device layer says otherwise, the local network is assumed.
  static NetworkReach Get() { return value_.load(); }
  static void Set(NetworkReach reach) { value_.store(reach); }
  static bool IsReachable() { return Get() != NetworkReach::NotReachable; }

 private:
  Reachability() = delete;
  static inline std::atomic<NetworkReach> value_{NetworkReach::ViaLocalNetwork};
};

}  // namespace engine
