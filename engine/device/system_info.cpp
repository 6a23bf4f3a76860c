/*
 * Holds one shared set of facts through StaticReset; reads return a reference to it, writes
 * replace it whole.
 */
#include "engine/device/system_info.h"

#include "engine/core/engine.h"

namespace engine {

namespace {

SystemInfoFacts& Facts() {
  return StaticReset::Hold([] { return SystemInfoFacts{}; });
}

}  // namespace

const SystemInfoFacts& SystemInfo::Get() {
  return Facts();
}

void SystemInfo::Set(SystemInfoFacts facts) {
  Facts() = std::move(facts);
}

}  // namespace engine
