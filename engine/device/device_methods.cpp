/*
 * Looks up a simulated Java static method by class name, method name and exact signature. The
 * fixed table files methods under a role, and the class names passed in decide at each call which
 * role a name stands for, so renaming a class needs no table change. The result tells an unknown
 * class from a known class without a fitting method.
 */
#include "engine/device/device_methods.h"

#include <array>
#include <vector>

namespace engine::detail {
namespace {

enum class DeviceClass { Bridge, Channel, Ads, DiskSpace };

struct MethodEntry {
  DeviceClass owner;
  DeviceMethod method;
  std::vector<JavaType> params;
  JavaType returns;
};

// Built on the first call and not changed after, so pointers into it can be handed out.
const std::vector<MethodEntry>& Table() {
  using T = JavaType;
  using K = DeviceMethodKind;
  static const std::vector<MethodEntry> table = {
      {DeviceClass::Bridge,
       {K::ActionVoid, "android_callaction_void"},
       {T::Int, T::String},
       T::Void},
      {DeviceClass::Bridge,
       {K::ActionString, "android_callaction_retstring"},
       {T::Int, T::String},
       T::String},
      {DeviceClass::Bridge,
       {K::ActionVoidCallback, "android_callaction_void_callback"},
       {T::Int, T::Int, T::String},
       T::Void},
      {DeviceClass::Channel,
       {K::ActionString, "android_call_action_return_string"},
       {T::Int, T::String},
       T::String},
      {DeviceClass::Ads, {K::ActionVoid, "android_call_action_void"}, {T::Int, T::String}, T::Void},
      {DeviceClass::DiskSpace, {K::AvailableSpace, "CheckAvailableSpace"}, {T::Bool}, T::Int},
  };
  return table;
}

bool Matches(const MethodEntry& entry, const JavaArgs& args, JavaType returns) {
  // The size test comes first so that the loop cannot index past params. Types must be equal: no
  // conversion between number types is tried.
  if (entry.returns != returns || entry.params.size() != args.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (JavaTypeOf(args[i]) != entry.params[i]) return false;
  }
  return true;
}

}  // namespace

MethodLookup FindDeviceMethod(const DeviceClassNames& classes, std::string_view className,
                              std::string_view method, const JavaArgs& args, JavaType returns) {
  const std::array<std::pair<DeviceClass, const std::string*>, 4> owners = {{
      {DeviceClass::Bridge, &classes.bridge},
      {DeviceClass::Channel, &classes.channel},
      {DeviceClass::Ads, &classes.ads},
      {DeviceClass::DiskSpace, &classes.diskSpace},
  }};
  MethodLookup lookup;
  // Two roles may share one class name; every role of the name is searched.
  for (const auto& [owner, name] : owners) {
    if (*name != className) continue;
    lookup.classFound = true;
    // If bridge and ads share a name, "android_call_action_void" finds nothing among the Bridge
    // entries and is then found under Ads.
    for (const MethodEntry& entry : Table()) {
      if (entry.owner == owner && entry.method.name == method && Matches(entry, args, returns)) {
        lookup.method = &entry.method;
        return lookup;
      }
    }
  }
  return lookup;
}

}  // namespace engine::detail
