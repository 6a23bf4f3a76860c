// One generic helper.
#pragma once

#include <utility>

namespace mossbay {

class Utility {
 public:
  template <class T>
  static void Swap(T& a, T& b) {
    using std::swap;
    swap(a, b);
  }

 private:
  Utility() = delete;
};

}  // namespace mossbay
