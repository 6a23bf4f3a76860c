/*
 * Each call asks the engine for the folder and returns it as text with forward slashes.
 */
#include "src/content/core/platform.h"

#include "engine/storage/folders.h"

namespace mossbay {

std::string Platform::STREAMING_ASSETS_PATH() {
  return engine::Folders::ShippedAssets().generic_string();
}

std::string Platform::PERSISTENT_DATA_PATH() {
  return engine::Folders::PersistentData().generic_string();
}

}  // namespace mossbay
