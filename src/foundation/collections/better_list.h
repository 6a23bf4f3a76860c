// A growable list that exposes its backing array and recycles backing arrays through a pool
// per element type, so lists that grow, shrink and are released often stop allocating.
// Main thread only. Entries from size() on are not cleared and may hold old values.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "src/foundation/collections/better_list_pool.h"

namespace mossbay {

namespace better_list_detail {
// Logs an out-of-range argument of InsertRange.
void ReportRangeError(std::string_view what, std::int64_t value, std::int64_t limit);
}  // namespace better_list_detail

template <class T>
class BetterList {
 public:
  using Buffer = BetterListBuffer<T>;
  using Pool = BetterListPool<T>;
  // Positive when the first element belongs after the second.
  using CompareFunc = std::function<int(const T&, const T&)>;

  // Yields entries 0 .. size() - 1, reading size() afresh at every step.
  template <class L, class V>
  class Iterator {
   public:
    Iterator(L* list, std::int32_t i) : list_(list), i_(i) {}
    V& operator*() const { return (*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const { return i_ < list_->size(); }
    bool operator==(std::default_sentinel_t s) const { return !(*this != s); }

   private:
    L* list_;
    std::int32_t i_;
  };

  BetterList() = default;
  BetterList(const BetterList&) = delete;
  BetterList& operator=(const BetterList&) = delete;
  BetterList(BetterList&& other) noexcept
      : buffer_(std::move(other.buffer_)), size_(std::exchange(other.size_, 0)) {}
  BetterList& operator=(BetterList&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // The backing array (null without one); its length is Capacity().
  T* buffer() { return buffer_ ? buffer_->data() : nullptr; }
  const T* buffer() const { return buffer_ ? buffer_->data() : nullptr; }
  std::int32_t size() const { return size_; }
  std::int32_t Capacity() const { return buffer_ ? static_cast<std::int32_t>(buffer_->size()) : 0; }

  // Entry i of the array; the caller keeps i below size().
  T& operator[](std::int32_t i) {
    assert(buffer_ && i >= 0 && i < Capacity());
    return (*buffer_)[static_cast<std::size_t>(i)];
  }
  const T& operator[](std::int32_t i) const {
    assert(buffer_ && i >= 0 && i < Capacity());
    return (*buffer_)[static_cast<std::size_t>(i)];
  }

  Iterator<BetterList, T> begin() { return {this, 0}; }
  Iterator<const BetterList, const T> begin() const { return {this, 0}; }
  std::default_sentinel_t end() const { return {}; }

  void Reserve(std::int32_t capacity) {
    if (Capacity() < capacity) ResizeBuffer(true, capacity);
  }

  // Empties the list; the array and its old entries stay.
  void Clear() { size_ = 0; }

  // Empties the list and gives its array back to the pool.
  void Release() {
    size_ = 0;
    Pool::Get().RecycleBuffer(std::move(buffer_));
    buffer_.reset();
  }

  void Add(T item) {
    if (size_ == Capacity()) ResizeBuffer(true, 1);
    (*buffer_)[static_cast<std::size_t>(size_++)] = std::move(item);
  }

  bool AddRange(std::span<const T> collection, std::int32_t rangeCount) {
    return InsertRange(size_, 0, collection, rangeCount);
  }

  // For 0 <= index < size() the tail moves up by one; any other index appends.
  void Insert(std::int32_t index, T item) {
    if (size_ == Capacity()) ResizeBuffer(true, 1);
    if (index >= 0 && index < size_) {
      std::move_backward(buffer() + index, buffer() + size_, buffer() + size_ + 1);
      (*buffer_)[static_cast<std::size_t>(index)] = std::move(item);
      ++size_;
    } else {
      (*buffer_)[static_cast<std::size_t>(size_++)] = std::move(item);
    }
  }

  bool InsertRange(std::int32_t index, std::span<const T> collection, std::int32_t rangeCount) {
    return InsertRange(index, 0, collection, rangeCount);
  }

  // Inserts min(collection length, rangeCount) elements of `collection` from
  // collectionStartIndex on at `index`. A span without data counts as an absent collection
  // (nothing happens). Out-of-range arguments are logged and change nothing: false.
  bool InsertRange(std::int32_t index, std::int32_t collectionStartIndex,
                   std::span<const T> collection, std::int32_t rangeCount) {
    if (collection.data() == nullptr) return true;
    const auto length = static_cast<std::int64_t>(collection.size());
    if (index < 0 || index > size_) {
      better_list_detail::ReportRangeError("index", index, size_);
      return false;
    }
    if (collectionStartIndex < 0 || collectionStartIndex > length) {
      better_list_detail::ReportRangeError("collectionStartIndex", collectionStartIndex, length);
      return false;
    }
    const std::int64_t count = std::min<std::int64_t>(length, rangeCount);
    if (count <= 0) return true;
    if (collectionStartIndex + count > length) {
      better_list_detail::ReportRangeError("collectionStartIndex + count",
                                           collectionStartIndex + count, length);
      return false;
    }
    const auto n = static_cast<std::int32_t>(count);
    const T* from = collection.data() + collectionStartIndex;
    // A range read from this list's own array must be copied before the array moves.
    std::vector<T> own;
    if (buffer_ && from >= buffer() && from < buffer() + Capacity()) {
      own.assign(from, from + n);
      from = own.data();
    }
    if (Capacity() < size_ + n) ResizeBuffer(true, size_ + n);
    T* b = buffer();
    std::move_backward(b + index, b + size_, b + size_ + n);
    std::copy(from, from + n, b + index);
    size_ += n;
    return true;
  }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  std::int32_t IndexOf(const T& item) const {
    for (std::int32_t i = 0; i < size_; ++i) {
      if ((*this)[i] == item) return i;
    }
    return -1;
  }

  bool Remove(const T& item) {
    const std::int32_t i = IndexOf(item);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
  }

  // For 0 <= index < size(): the tail moves down and the vacated last slot is cleared.
  void RemoveAt(std::int32_t index) {
    if (index < 0 || index >= size_) return;
    --size_;
    std::move(buffer() + index + 1, buffer() + size_ + 1, buffer() + index);
    (*this)[size_] = T();
  }

  // The last entry, its slot cleared; none when empty.
  std::optional<T> Pop() {
    if (size_ == 0) return std::nullopt;
    --size_;
    T item = std::move((*this)[size_]);
    (*this)[size_] = T();
    return item;
  }

  // Trims and returns the list's own array, exactly size() long, shared with the list (the pool
  // never hands it to another list while it is held); null when the list is empty.
  Buffer ToArray() {
    Trim();
    return size_ > 0 ? buffer_ : nullptr;
  }

  // An empty list gives its array back; otherwise the entries move to an array of exactly
  // size() when the current one is longer.
  void Trim() {
    if (size_ <= 0) {
      Pool::Get().RecycleBuffer(std::move(buffer_));
      buffer_.reset();
    } else if (size_ < Capacity()) {
      ResizeBuffer(false, size_);
    }
  }

  // Stable exchange sort: passes of neighbour swaps until one makes no swap. A pass starts one
  // before the last pair the previous pass found in order ahead of its first swap.
  template <class Compare>
  void Sort(Compare&& comparer) {
    std::int32_t start = 0;
    const std::int32_t max = size_ - 1;
    bool changed = true;
    while (changed) {
      changed = false;
      for (std::int32_t i = start; i < max; ++i) {
        if (comparer((*this)[i], (*this)[i + 1]) > 0) {
          std::swap((*this)[i], (*this)[i + 1]);
          changed = true;
        } else if (!changed) {
          start = i == 0 ? 0 : i - 1;
        }
      }
    }
  }

  // Spare arrays of exactly `length` in this element type's pool.
  static std::size_t PooledCount(std::int32_t length) { return Pool::Get().SpareCount(length); }
  // Empties this element type's pool, for tests.
  static void ResetPoolForTests() { Pool::Get().Reset(); }

 private:
  // Grows to at least `min` (and past the current capacity), or trims to exactly `min`.
  void ResizeBuffer(bool expand, std::int32_t min) {
    constexpr std::int64_t kStart = 32;
    const std::int64_t capacity = Capacity();
    std::int64_t minLength = min;
    std::int64_t desiredLength = min;
    if (expand) {
      minLength = buffer_ ? std::max({capacity + 1, kStart, std::int64_t{min}})
                          : std::max(kStart, std::int64_t{min});
      desiredLength = buffer_ ? std::max(2 * capacity, kStart) : kStart;
      if (desiredLength < min) desiredLength = std::max(kStart, std::int64_t{min}) / 32 * 64;
    }
    const auto clamp = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::min<std::int64_t>(v, INT32_MAX));
    };
    Buffer next = Pool::Get().Acquire(clamp(minLength), clamp(desiredLength), !expand);
    if (buffer_) {
      // Move when the old array is ours alone; a holder of ToArray keeps its entries intact.
      if (buffer_.use_count() == 1) {
        std::move(buffer(), buffer() + size_, next->data());
      } else {
        std::copy(buffer(), buffer() + size_, next->data());
      }
    }
    Pool::Get().RecycleBuffer(std::move(buffer_));
    buffer_ = std::move(next);
  }

  Buffer buffer_;
  std::int32_t size_ = 0;
};

}  // namespace mossbay
