// Downloads queued pictures, at most MAX_REQUEST at a time, oldest first. A component
// singleton under "Boot"; main thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"
#include "src/foundation/core/event.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class ImageDownloader : public MonoSingleton<ImageDownloader> {
 public:
  static constexpr int MAX_REQUEST = 10;
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture>)>;

  struct TaskInfo {
    std::string url;
    TextureCallback callback;  // may be empty
  };

  // Raised for a failed picture with its request and error text.
  Event<engine::WebRequest&, const std::string&> OnError;
  // Raised for a downloaded picture after the task's callback.
  Event<engine::WebRequest&, std::shared_ptr<engine::Texture>> OnDone;

  void GetOne(const std::string& url, TextureCallback callback);
  // One task per address; the i-th address gets the i-th callback, none past the list's end.
  void GetAll(const std::vector<std::string>& urls, const std::vector<TextureCallback>& callbacks);
  void Enqueue(const std::string& url, TextureCallback callback);

  std::size_t QueuedCount() const { return mQueue.size(); }
  int CurrentCount() const { return mCurrentCount; }

  // Starts one dequeue routine while fewer than MAX_REQUEST pictures are in flight.
  void OnUpdate() override;

 private:
  engine::Routine Dequeue();

  std::deque<TaskInfo> mQueue;
  int mCurrentCount = 0;
};

// Describes ImageDownloader to the type registry.
void RegisterImageDownloaderTypes();

}  // namespace mossbay
