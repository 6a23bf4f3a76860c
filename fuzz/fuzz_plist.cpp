// Feeds arbitrary bytes to the bounded property-list read, as XML or binary lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "src/bridge/platform/plist_bounds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (plist_type root : {PLIST_DICT, PLIST_ARRAY}) {
    const auto read = mossbay::bridge_detail::PlistFromBytes(bytes, root, "fuzz");
    // A value comes only with Ok, and never larger than the bound allows.
    if (read.value.has_value() != (read.error == mossbay::QZUtils::PlistRootError::Ok))
      std::abort();
    if (read.value && read.value->flatten().size() > mossbay::QZUtils::kPlistMaxNodes) std::abort();
  }
  return 0;
}
