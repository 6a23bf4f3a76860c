// Cached reader of a data asset from the built-in resources: the sub-game record is tried
// before the main one.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace mossbay {

template <class TReader, class TAsset>
class IDataAssetReader {
 public:
  virtual ~IDataAssetReader() = default;
  virtual std::string DataAssetNameInResources() const = 0;
  virtual std::string SubGameDataAssetNameInResources() const = 0;

  // The record, or none (logged) while neither resource exists. Once found it is cached.
  static std::shared_ptr<TAsset> Asset() {
    State& s = S();
    if (!s.asset) s.asset = engine::Resources::Load<TAsset>(s.reader.SubGameDataAssetNameInResources());
    if (!s.asset) {
      const std::string name = s.reader.DataAssetNameInResources();
      s.asset = engine::Resources::Load<TAsset>(name);
      if (!s.asset) engine::Log::Error("Resources 资源目录中无法找到 配置文件 -> " + name);
    }
    return s.asset;
  }

 private:
  struct State {
    TReader reader;
    std::shared_ptr<TAsset> asset;
  };
  static State& S() {
    static State state;
    static const bool registered = [] {
      engine::StaticReset::Register(&state, [] { state.asset.reset(); });
      return true;
    }();
    (void)registered;
    return state;
  }
};

}  // namespace mossbay
