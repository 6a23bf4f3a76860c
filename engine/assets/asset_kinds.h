// Asset kinds added to the built-in resources by areas above engine/assets (which cannot be
// reached from here): a file ending, the asset type it makes and the loader that makes it.
// engine/assets itself adds the font, image (.png .jpg .jpeg) and .manifest endings.
// Registrations describe the program, like type registrations, so they are not cleared
// between runs. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/serializer.h"

namespace engine {

struct AssetLoadInput {
  std::string_view bytes;     // the whole file, at most Resources::kMaxFileBytes
  std::string_view fileName;  // relative, with ending: names the file in errors
  std::string_view name;      // file name without ending: the asset's name
  // Finds the assets the file names (the same package first, then the built-in resources).
  AssetResolver resolve;
};

// Answers the asset, or null with `error` set to why the bytes are not one; the resources log
// the error with the file's name.
using AssetLoader =
    std::function<std::shared_ptr<Asset>(const AssetLoadInput& in, std::string* error)>;

struct AssetKindDesc {
  std::string ending;  // with the dot: ".wav"
  std::type_index type = typeid(Asset);
  AssetLoader load;
};

class AssetKinds {
 public:
  // Adds the kind of files ending in `ending` (a dot, then 1 to 15 lower-case letters or
  // digits), or replaces the loader of one added before. False (logged) for a malformed ending,
  // an ending the resources read themselves, or an empty loader.
  static bool Register(std::string_view ending, std::type_index type, AssetLoader loader);
  template <class T>
  static bool Register(std::string_view ending, AssetLoader loader) {
    static_assert(std::is_base_of_v<Asset, T>, "asset kinds make assets");
    return Register(ending, typeid(T), std::move(loader));
  }

  // The kind of `ending`, or null.
  static const AssetKindDesc* Find(std::string_view ending);
  // True when some kind makes exactly `type`.
  static bool Makes(std::type_index type);
  // Every kind, in the order a path without ending tries them (registration order). Valid
  // until the next Register.
  static const std::vector<AssetKindDesc>& All();

 private:
  AssetKinds() = delete;
};

}  // namespace engine
