// The static methods the simulated device side offers, by class and signature (private).
#pragma once

#include <string_view>

#include "engine/device/device_profile.h"
#include "engine/device/java_value.h"

namespace engine::detail {

enum class DeviceMethodKind {
  ActionVoid,          // (int action, String param) -> void
  ActionString,        // (int action, String param) -> String
  ActionVoidCallback,  // (int action, int tag, String param) -> void
  AvailableSpace,      // (boolean) -> int, whole MiB
};

struct DeviceMethod {
  DeviceMethodKind kind;
  std::string_view name;
};

struct MethodLookup {
  bool classFound = false;
  const DeviceMethod* method = nullptr;  // null: no method of that name and signature
};

MethodLookup FindDeviceMethod(const DeviceClassNames& classes, std::string_view className,
                              std::string_view method, const JavaArgs& args, JavaType returns);

}  // namespace engine::detail
