// Lazy "first element of each key" view over a sequence. Each pass over the view starts with
// an empty key set, so iterating it twice gives the same elements twice.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace mossbay {

template <class Range, class KeySelector>
class DistinctByView {
  using SourceIt = decltype(std::begin(std::declval<const Range&>()));
  using Element = typename std::iterator_traits<SourceIt>::value_type;
  using Key = std::decay_t<std::invoke_result_t<const KeySelector&, const Element&>>;

 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = typename std::iterator_traits<SourceIt>::reference;
    using pointer = void;

    iterator() = default;
    reference operator*() const { return *it_; }
    iterator& operator++() {
      ++it_;
      SkipSeen();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    friend class DistinctByView;
    iterator(SourceIt it, SourceIt end, const KeySelector* key)
        : it_(it), end_(end), key_(key), seen_(std::make_shared<std::unordered_set<Key>>()) {
      SkipSeen();
    }
    // Stops at the next element whose key is new, and remembers the key.
    void SkipSeen() {
      while (it_ != end_ && !seen_->insert(std::invoke(*key_, *it_)).second) ++it_;
    }
    SourceIt it_{};
    SourceIt end_{};
    const KeySelector* key_ = nullptr;
    std::shared_ptr<std::unordered_set<Key>> seen_;
  };

  DistinctByView(const Range& source, KeySelector key) : source_(&source), key_(std::move(key)) {}

  iterator begin() const { return iterator(std::begin(*source_), std::end(*source_), &key_); }
  iterator end() const { return iterator(std::end(*source_), std::end(*source_), &key_); }

 private:
  const Range* source_;  // not owned: the view must not outlive its source
  KeySelector key_;
};

}  // namespace mossbay
