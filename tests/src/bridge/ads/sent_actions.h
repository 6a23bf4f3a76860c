// The numbered actions the simulated device saw, as (action, parameter) pairs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/device/java_value.h"

namespace mossbay::testing_ads {

using Sent = std::pair<int, std::string>;

// The (int, String) calls among `calls`, in order.
inline std::vector<Sent> Actions(const std::vector<engine::JavaCall>& calls) {
  std::vector<Sent> out;
  for (const engine::JavaCall& call : calls) {
    if (call.args.size() != 2) continue;
    const auto* action = std::get_if<std::int32_t>(&call.args[0]);
    const auto* param = std::get_if<std::string>(&call.args[1]);
    if (action && param) out.emplace_back(*action, *param);
  }
  return out;
}

}  // namespace mossbay::testing_ads
