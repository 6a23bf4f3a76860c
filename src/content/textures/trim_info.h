// How a picture was trimmed from its original canvas, as the content editor records it.
#pragma once

#include <cstdint>

#include "engine/core/value_types.h"

namespace mossbay {

struct TrimInfo {
  std::int32_t originWidth = 0;  // size of the untrimmed picture, in pixels
  std::int32_t originHeight = 0;
  engine::Rect trimRect;  // the kept part inside the original, in pixels

  // How far the kept part's centre lies from the original picture's centre, in pixels.
  engine::Vec2 GetCenterOffset() const {
    return {trimRect.x + trimRect.width / 2.f - static_cast<float>(originWidth) / 2.f,
            trimRect.y + trimRect.height / 2.f - static_cast<float>(originHeight) / 2.f};
  }
};

}  // namespace mossbay
