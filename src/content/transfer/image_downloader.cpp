/*
 * Queues picture addresses and turns each into a texture through an engine web request. Enqueue,
 * which GetOne and GetAll both go through, only appends; OnUpdate starts at most one Dequeue
 * routine per call, so ten parallel requests take at least ten updates to build up. mCurrentCount
 * ties the two together: Dequeue raises it before waiting and lowers it after the callbacks.
 */
#include "src/content/transfer/image_downloader.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "src/content/transfer/common_requests.h"

namespace mossbay {

void ImageDownloader::GetOne(const std::string& url, TextureCallback callback) {
  Enqueue(url, std::move(callback));
}

void ImageDownloader::GetAll(const std::vector<std::string>& urls,
                             const std::vector<TextureCallback>& callbacks) {
  for (std::size_t i = 0; i < urls.size(); ++i) {
    Enqueue(urls[i], i < callbacks.size() ? callbacks[i] : TextureCallback{});
  }
}

void ImageDownloader::Enqueue(const std::string& url, TextureCallback callback) {
  mQueue.push_back(TaskInfo{url, std::move(callback)});
}

void ImageDownloader::OnUpdate() {
  if (mCurrentCount < MAX_REQUEST) StartRoutine(Dequeue());
}

engine::Routine ImageDownloader::Dequeue() {
  // An update with nothing queued ends here, before the count is touched.
  if (mQueue.empty()) co_return;
  TaskInfo task = std::move(mQueue.front());
  mQueue.pop_front();
  engine::Log::Info("Start: " + task.url);
  ++mCurrentCount;
  engine::WebRequestOptions options;
  options.url = task.url;
  options.maxBodyBytes = CommonRequests::kMaxAnswerBytes;
  auto request = std::make_shared<engine::WebRequest>(std::move(options));
  request->Send();
  co_await engine::WaitFor(request);
  // A failed request raises OnError alone, without the task's callback. A body that cannot be
  // decoded still reaches the callback and OnDone, with a null texture.
  if (request->HasError()) {
    engine::Log::Error(request->Error());
    OnError.Raise(*request, request->Error());
  } else {
    std::string error;
    std::shared_ptr<engine::Texture> texture = engine::Texture::Decode(request->Body(), &error);
    if (!texture) engine::Log::Warning(task.url + "\n-> " + error);
    if (task.callback) task.callback(texture);
    OnDone.Raise(*request, texture);
  }
  --mCurrentCount;
}

void RegisterImageDownloaderTypes() {
  engine::Types::Register<ImageDownloader>("ImageDownloader").Base<engine::Behaviour>();
}

}  // namespace mossbay
