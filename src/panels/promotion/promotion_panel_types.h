// Describes the more-games components and the promotion page's types to the type registry.
#pragma once

namespace mossbay {

void RegisterPromotionPanelTypes();

}  // namespace mossbay
