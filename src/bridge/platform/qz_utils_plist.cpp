// Property lists from the shipped assets, read with libplist within bounds, and key-path
// lookups.
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "src/bridge/platform/file_bytes.h"
#include "src/bridge/platform/file_text_decoding.h"
#include "src/bridge/platform/plist_bounds.h"
#include "src/bridge/platform/qz_utils_files.h"

namespace mossbay::QZUtils {

namespace {

using nlohmann::json;

// Seconds from the Unix epoch to the property-list epoch, 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kPlistEpochOffset = 978307200;

// Freeing the root frees the whole tree, so only the root gets a handle. Nodes taken from arrays
// and dictionaries are borrowed and must not be freed on their own.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// The seconds count from the property-list epoch and are shifted to Unix time in 64 bits; the
// microseconds are dropped. A value of 0 gives "2001-01-01T00:00:00Z" and 86400 gives
// "2001-01-02T00:00:00Z".
std::string DateText(plist_t node) {
  std::int32_t sec = 0;
  std::int32_t usec = 0;
  plist_get_date_val(node, &sec, &usec);
  const std::time_t unix = static_cast<std::time_t>(kPlistEpochOffset + sec);
  std::tm utc{};
  gmtime_r(&unix, &utc);
  char buffer[32];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(buffer, n);
}

// Copies a node and its children into JSON, one level of recursion per nesting level. ParseBounded
// checks the tree's depth first, which is what limits the stack used here. The result keeps no
// pointer into the libplist tree.
json ToJson(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return value != 0;
    }
    case PLIST_UINT: {
      // libplist keeps every integer in 64 unsigned bits; negative ones are two's complement.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // The bits are reinterpreted, not clamped: 64 set bits read as -1.
      return static_cast<std::int64_t>(value);
    }
    case PLIST_UID: {
      std::uint64_t value = 0;
      plist_get_uid_val(node, &value);
      // JSON has no kind for a UID, so after this it looks the same as an ordinary integer.
      return static_cast<std::int64_t>(value);
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return value;
    }
    case PLIST_STRING: {
      // By length: the text getter refuses strings that hold a zero byte.
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return std::string(text ? text : "", text ? length : 0);
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      std::uint64_t length = 0;
      // libplist allocates this buffer for the caller, so it is copied into the vector and then
      // freed below.
      plist_get_data_val(node, &bytes, &length);
      json::binary_t value(std::vector<std::uint8_t>(bytes, bytes + length));
      std::free(bytes);
      return json::binary(std::move(value));
    }
    case PLIST_DATE:
      return DateText(node);
    case PLIST_ARRAY: {
      // Started as an explicit array so that an empty one stays an array instead of JSON null; the
      // dictionary case does the same with object().
      json array = json::array();
      const std::uint32_t size = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < size; ++i)
        array.push_back(ToJson(plist_array_get_item(node, i)));
      return array;
    }
    case PLIST_DICT: {
      json dict = json::object();
      // The iterator and each returned key belong to this loop and are freed here, while the
      // values stay owned by the tree. A null key marks the end. The JSON object sorts its keys,
      // so the file's order is not kept.
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        if (!key) break;
        dict[key] = ToJson(value);
        std::free(key);
      }
      std::free(it);
      return dict;
    }
    default:
      // Any other node kind becomes JSON null but still takes its place, so the later items of an
      // array keep their positions.
      return nullptr;
  }
}

// Text files keep their byte-order mark rule; binary lists pass through unchanged.
std::string PlistBytes(std::string_view path) {
  // Both public readers come through here, so a path problem is reported under this name for array
  // roots as well.
  const std::string full = bridge_detail::ShippedAssetPath("ReadStreamingAssetsPlist", path);
  if (full.empty()) return {};
  std::string bytes = bridge_detail::ReadAllBytes(full);
  if (bridge_detail::DetectByteOrderMark(bytes).length == 0) return bytes;
  // Reached only when a mark was found, so the mark picks the decoding and the Utf8 argument does
  // not matter. The parser then gets UTF-8 text.
  return bridge_detail::DecodeFileText(bytes, TextEncoding::Utf8);
}

// The result starts as NoValue, and each early return before the root's type is checked hands it
// back that way. Only the refusals add a log line here; empty input and a failed parse return
// without one.
PlistReadResult ParseBounded(std::string_view bytes, plist_type rootType, std::string_view path) {
  PlistReadResult result;
  // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return result;
  const auto refuse = [&] {
    engine::Log::Error("Property list refused (nested deeper than " +
                       std::to_string(kPlistMaxDepth) + " levels, more than " +
                       std::to_string(kPlistMaxNodes) +
                       " values or a broken object table): " + std::string(path));
    return result;
  };
  // Checked on the raw bytes, before the parser builds any node from them. The second check, on
  // the finished tree, comes before the recursive ToJson.
  if (!bridge_detail::PlistBytesWithinBounds(bytes)) return refuse();
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  // Takes the tree before the first return after parsing, so each exit from here on frees it.
  const PlistHandle owner(root);
  if (!root) return result;
  if (!bridge_detail::PlistTreeWithinBounds(root)) return refuse();
  if (plist_get_node_type(root) != rootType) {
    result.error = PlistRootError::WrongType;
    return result;
  }
  result.value = ToJson(root);
  result.error = PlistRootError::Ok;
  return result;
}

PlistReadResult ReadPlist(std::string_view path, plist_type rootType) {
  return ParseBounded(PlistBytes(path), rootType, path);
}

// Returns a pointer into `o`, valid only while `o` lives unchanged. In {"a": {"b": 5}} the keys a,
// b lead to 5; a further key c gives null, because 5 is not an object.
const json* Follow(const json& o, const std::vector<std::string>& keys) {
  const json* current = &o;
  for (const std::string& key : keys) {
    if (!current->is_object()) return nullptr;
    const auto it = current->find(key);
    if (it == current->end()) return nullptr;
    current = &*it;
  }
  return current;
}

}  // namespace

PlistReadResult ReadStreamingAssetsPlist(std::string_view path) {
  return ReadPlist(path, PLIST_DICT);
}

PlistReadResult ReadStreamingAssetsPlistArray(std::string_view path) {
  return ReadPlist(path, PLIST_ARRAY);
}

std::optional<json> ReadDictObjectByKeys(const json& o, const std::vector<std::string>& keys) {
  const json* value = Follow(o, keys);
  if (!value) return std::nullopt;
  // A full copy that may outlive `o`. A key that holds JSON null gives a present value, unlike a
  // missing key.
  return *value;
}

std::optional<std::string> ReadDictStringByKeys(const json& o,
                                                const std::vector<std::string>& keys) {
  const json* value = Follow(o, keys);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

float ReadDictFloatByKeys(const json& o, const std::vector<std::string>& keys) {
  const json* value = Follow(o, keys);
  // Integers are not converted: a value stored as integer 3 reads as 0, while a real 3 reads as 3.
  if (!value || !value->is_number_float()) return 0.0f;
  const double d = value->get<double>();
  // Outside float's range the conversion is undefined.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return 0.0f;
  // Infinities and NaN pass through, since only finite values are checked against float's range.
  return static_cast<float>(d);
}

int ReadDictIntByKeys(const json& o, const std::vector<std::string>& keys) {
  const json* value = Follow(o, keys);
  if (!value || !value->is_number_integer()) return 0;
  const std::int64_t n = value->get<std::int64_t>();
  // Out of range gives 0, not the nearest limit: 2147483648 reads as 0. A caller cannot tell this
  // from a stored 0.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(n);
}

}  // namespace mossbay::QZUtils

namespace mossbay::bridge_detail {

// Makes the file-local ParseBounded callable from outside with bytes already in memory. `path` is
// not opened; it only labels the log line.
QZUtils::PlistReadResult PlistFromBytes(std::string_view bytes, plist_type rootType,
                                        std::string_view path) {
  return QZUtils::ParseBounded(bytes, rootType, path);
}

}  // namespace mossbay::bridge_detail
