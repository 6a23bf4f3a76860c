// The per-element-type pool of backing arrays behind BetterList<T>. Main thread only.
//
// Nodes are kept sorted by array length, one node per length, each with its spare arrays
// (taken from the front, given back at the end). Once per frame one node is examined in turn,
// and spare arrays of a length that is not a power of two are dropped after 12000 frames in
// which nobody used that length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace mossbay {

// A backing array. Shared so that an array handed out by BetterList::ToArray is never pooled
// and reused while its holder still has it.
template <class T>
using BetterListBuffer = std::shared_ptr<std::vector<T>>;

template <class T>
class BetterListPool {
 public:
  using Buffer = BetterListBuffer<T>;

  struct BufferPoolNode {
    std::int32_t bufferLength = 0;
    std::int64_t lastUsedFrame = 0;
    std::list<Buffer> bufferPool;  // spare arrays of exactly bufferLength
  };

  // Frames of disuse before spare arrays of a non-power-of-two length are dropped.
  static constexpr std::int64_t collectCondition = 12000;

  static BetterListPool& Get() {
    static BetterListPool pool;
    return pool;
  }

  // A spare array from the node that GetCachedBufferPoolNode picks, or a new array of
  // `desiredLength` when that node has none.
  Buffer Acquire(std::int32_t minLength, std::int32_t desiredLength, bool strict) {
    BufferPoolNode& node = GetCachedBufferPoolNode(minLength, desiredLength, strict);
    if (node.bufferPool.empty()) return std::make_shared<std::vector<T>>(desiredLength);
    Buffer buffer = std::move(node.bufferPool.front());
    // Park the emptied cell so that a later give-back needs no allocation.
    invalidNode_.splice(invalidNode_.end(), node.bufferPool, node.bufferPool.begin());
    return buffer;
  }

  // Gives an array back, with its old entries in place. An array that someone else still
  // holds (from ToArray) is left to that holder instead.
  void RecycleBuffer(Buffer buffer) {
    if (!buffer || buffer.use_count() > 1) return;
    const auto length = static_cast<std::int32_t>(buffer->size());
    BufferPoolNode& node = GetCachedBufferPoolNode(length, length, true);
    if (invalidNode_.empty()) {
      node.bufferPool.push_back(std::move(buffer));
    } else {
      node.bufferPool.splice(node.bufferPool.end(), invalidNode_, std::prev(invalidNode_.end()));
      node.bufferPool.back() = std::move(buffer);
    }
  }

  // Number of spare arrays of exactly `length`.
  std::size_t SpareCount(std::int32_t length) const {
    auto it = FindFirstNotBelow(length);
    return it != bufferMap_.end() && it->bufferLength == length ? it->bufferPool.size() : 0;
  }

  // Forgets every node and spare array; registered with the engine's static reset.
  void Reset() {
    bufferMap_.clear();
    invalidNode_.clear();
    lastCleanFrame_ = 0;
    collectIndex_ = 0;
  }

 private:
  BetterListPool() {
    engine::StaticReset::Register(this, [this] { Reset(); });
  }

  typename std::vector<BufferPoolNode>::const_iterator FindFirstNotBelow(std::int32_t n) const {
    return std::lower_bound(
        bufferMap_.begin(), bufferMap_.end(), n,
        [](const BufferPoolNode& node, std::int32_t len) { return node.bufferLength < len; });
  }

  std::size_t Position(std::int32_t length) const {
    return static_cast<std::size_t>(FindFirstNotBelow(length) - bufferMap_.begin());
  }

  BufferPoolNode& Stamp(BufferPoolNode& node) {
    node.lastUsedFrame = engine::Time::FrameCount();
    return node;
  }

  // Growing lookups accept the shortest node from minLength on that holds a spare array;
  // strict ones (trimming, giving back) want exactly minLength. Failing that, the node of
  // desiredLength, created when missing.
  BufferPoolNode& GetCachedBufferPoolNode(std::int32_t minLength, std::int32_t desiredLength,
                                          bool strict) {
    CleanOldBuffer();
    if (!bufferMap_.empty()) {
      std::size_t i = Position(minLength);
      const bool exact = i < bufferMap_.size() && bufferMap_[i].bufferLength == minLength;
      if (!strict) {
        while (i < bufferMap_.size() && bufferMap_[i].bufferPool.empty()) ++i;
      }
      if (i < bufferMap_.size() && (!strict || exact)) return Stamp(bufferMap_[i]);
    }
    std::size_t j = Position(desiredLength);
    if (j < bufferMap_.size() && bufferMap_[j].bufferLength == desiredLength) {
      return Stamp(bufferMap_[j]);
    }
    BufferPoolNode created;
    created.bufferLength = desiredLength;
    auto it =
        bufferMap_.insert(bufferMap_.begin() + static_cast<std::ptrdiff_t>(j), std::move(created));
    return Stamp(*it);
  }

  // One node per frame, round robin; the node itself stays in the table.
  void CleanOldBuffer() {
    if (bufferMap_.empty()) return;
    const std::int64_t frame = engine::Time::FrameCount();
    if (frame == lastCleanFrame_) return;
    lastCleanFrame_ = frame;
    if (collectIndex_ >= bufferMap_.size()) collectIndex_ = 0;
    BufferPoolNode& node = bufferMap_[collectIndex_++];
    const std::int32_t n = node.bufferLength;
    if ((n & (n - 1)) == 0) return;  // powers of two (and 0) are kept
    if (frame - node.lastUsedFrame >= collectCondition) {
      node.lastUsedFrame = frame;
      node.bufferPool.clear();
    }
  }

  std::vector<BufferPoolNode> bufferMap_;  // sorted by bufferLength, one node per length
  std::list<Buffer> invalidNode_;          // empty cells kept for reuse
  std::int64_t lastCleanFrame_ = 0;
  std::size_t collectIndex_ = 0;
};

}  // namespace mossbay
