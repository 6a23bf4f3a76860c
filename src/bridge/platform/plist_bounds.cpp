#include "src/bridge/platform/plist_bounds.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "src/bridge/platform/qz_utils_files.h"

namespace mossbay::bridge_detail {

namespace {

using QZUtils::kPlistMaxDepth;
using QZUtils::kPlistMaxNodes;

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The object table of a binary list: only what the expansion count needs.
class BinaryGraph {
 public:
  explicit BinaryGraph(std::string_view bytes) : bytes_(bytes) {}

  bool Read() {
    if (bytes_.size() < kBinaryMagic.size() + kTrailerSize) return false;
    const std::size_t t = bytes_.size() - kTrailerSize;
    offsetSize_ = static_cast<unsigned char>(bytes_[t + 6]);
    refSize_ = static_cast<unsigned char>(bytes_[t + 7]);
    const std::uint64_t count = BigEndian(bytes_, t + 8, 8);
    top_ = BigEndian(bytes_, t + 16, 8);
    const std::uint64_t table = BigEndian(bytes_, t + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
    if (count == 0 || top_ >= count || table > t || count > (t - table) / offsetSize_) return false;
    table_ = static_cast<std::size_t>(table);
    count_ = static_cast<std::size_t>(count);
    return true;
  }

  std::size_t count() const { return count_; }
  std::size_t top() const { return static_cast<std::size_t>(top_); }

  // The objects an object refers to; none for a scalar, nullopt when it cannot be read or a
  // dictionary key holds a zero character (the reader aborts on such a key).
  std::optional<std::vector<std::size_t>> Children(std::size_t object) const {
    const std::optional<Head> head = HeadOf(object);
    if (!head) return std::nullopt;
    // Arrays, sets and dictionaries (keys and values both referenced) hold references.
    if (head->kind != 0xA && head->kind != 0xC && head->kind != 0xD) {
      return std::vector<std::size_t>{};
    }
    std::uint64_t n = head->count;
    if (head->kind == 0xD) {
      if (n > UINT64_MAX / 2) return std::nullopt;
      n *= 2;
    }
    if (n > (table_ - head->body) / refSize_) return std::nullopt;
    std::vector<std::size_t> refs;
    refs.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t ref = BigEndian(bytes_, head->body + i * refSize_, refSize_);
      if (ref >= count_) return std::nullopt;
      refs.push_back(static_cast<std::size_t>(ref));
    }
    if (head->kind == 0xD) {
      for (std::uint64_t i = 0; i < n / 2; ++i) {
        if (Utf16WithZero(refs[i])) return std::nullopt;
      }
    }
    return refs;
  }

 private:
  struct Head {
    unsigned kind;
    std::uint64_t count;
    std::size_t body;  // where the object's contents start
  };

  // An object's kind and count; nullopt when they lie outside the object area.
  std::optional<Head> HeadOf(std::size_t object) const {
    const std::uint64_t at = BigEndian(bytes_, table_ + object * offsetSize_, offsetSize_);
    if (at < kBinaryMagic.size() || at >= table_) return std::nullopt;
    std::size_t p = static_cast<std::size_t>(at);
    const unsigned char marker = static_cast<unsigned char>(bytes_[p++]);
    Head head{static_cast<unsigned>(marker >> 4), marker & 0x0Fu, 0};
    const bool counted = (head.kind >= 0x4 && head.kind <= 0x6) || head.kind == 0xA ||
                         head.kind == 0xC || head.kind == 0xD;
    if (counted && head.count == 0x0F) {
      if (p >= table_) return std::nullopt;
      const unsigned char intMarker = static_cast<unsigned char>(bytes_[p++]);
      const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
      if ((intMarker >> 4) != 0x1 || width > 8 || width > table_ - p) return std::nullopt;
      head.count = BigEndian(bytes_, p, width);
      p += width;
    }
    head.body = p;
    return head;
  }

  bool Utf16WithZero(std::size_t object) const {
    const std::optional<Head> head = HeadOf(object);
    if (!head || head->kind != 0x6) return false;
    if (head->count > (table_ - head->body) / 2) return true;  // unreadable: refuse as well
    for (std::uint64_t i = 0; i < head->count; ++i) {
      if (BigEndian(bytes_, head->body + 2 * i, 2) == 0) return true;
    }
    return false;
  }

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t top_ = 0;
  std::size_t table_ = 0;
  std::size_t count_ = 0;
};

// Values and nesting of every object once expanded, each object measured once (depth-first
// with an explicit stack); false on a cycle, an unreadable object or a bound passed.
bool BinaryWithinBounds(std::string_view bytes) {
  BinaryGraph graph(bytes);
  if (!graph.Read()) return false;
  struct Measure {
    std::size_t nodes = 0;
    int depth = 0;
    bool done = false;
    bool open = false;
  };
  std::vector<Measure> measures(graph.count());
  struct Frame {
    std::size_t object;
    std::vector<std::size_t> children;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  auto open = [&](std::size_t object) {
    std::optional<std::vector<std::size_t>> children = graph.Children(object);
    if (!children) return false;
    measures[object].open = true;
    stack.push_back({object, std::move(*children)});
    return static_cast<int>(stack.size()) <= kPlistMaxDepth;
  };
  if (!open(graph.top())) return false;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.children.size()) {
      const std::size_t child = f.children[f.next++];
      if (measures[child].done) continue;
      if (measures[child].open) return false;  // a list that contains itself
      if (!open(child)) return false;
      continue;
    }
    Measure& m = measures[f.object];
    m.nodes = 1;
    m.depth = 1;
    for (std::size_t child : f.children) {
      m.nodes += measures[child].nodes;
      m.depth = std::max(m.depth, measures[child].depth + 1);
      if (m.nodes > kPlistMaxNodes || m.depth > kPlistMaxDepth) return false;
    }
    m.open = false;
    m.done = true;
    stack.pop_back();
  }
  return true;
}

std::size_t Occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

}  // namespace

bool PlistBytesWithinBounds(std::string_view bytes) {
  if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return BinaryWithinBounds(bytes);
  // Counted anywhere in the text, comments included: more than are real is only stricter.
  return Occurrences(bytes, "<array") + Occurrences(bytes, "<dict") <= kPlistMaxNodes;
}

bool PlistTreeWithinBounds(plist_t root) {
  struct Frame {
    plist_t node;
    int depth;
  };
  std::vector<Frame> stack = {{root, 1}};
  std::size_t nodes = 0;
  while (!stack.empty()) {
    const Frame f = stack.back();
    stack.pop_back();
    if (++nodes > kPlistMaxNodes || f.depth > kPlistMaxDepth) return false;
    const plist_type type = plist_get_node_type(f.node);
    if (type == PLIST_ARRAY) {
      const std::uint32_t size = plist_array_get_size(f.node);
      for (std::uint32_t i = 0; i < size; ++i)
        stack.push_back({plist_array_get_item(f.node, i), f.depth + 1});
    } else if (type == PLIST_DICT) {
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(f.node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(f.node, it, &key, &value);
        if (!key) break;
        std::free(key);
        // The key is a value of its own in the reader's tree, and in the binary count.
        ++nodes;
        stack.push_back({value, f.depth + 1});
      }
      std::free(it);
    }
  }
  return true;
}

}  // namespace mossbay::bridge_detail
