#include "src/foundation/crypt/crypt_jobs.h"

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/storage/file_io.h"

namespace mossbay {

void CryptUtils::MD5Thread::OnStart() {
  started_ = true;
  std::thread([job = job] {
    job->digest = CryptUtils::Md5(std::span<const std::uint8_t>(job->bytes));
    job->finished = true;
  }).detach();
}

void CryptUtils::MD5Thread::OnUpdate() {
  if (!started_ || !job->finished) return;
  engine::Ref<engine::SceneObject> self(sceneObject());
  if (onFinished) onFinished(job->digest);
  if (self) engine::DestroyNow(self.get());
}

void CryptUtils::LZMAThread::OnStart() {
  started_ = true;
  job->input = mFilePaths[0];
  job->output = mFilePaths[1];
  std::thread([job = job] {
    CryptStatus s = job->compress ? CryptUtils::CompressFileLZMA(job->input, job->output)
                                  : CryptUtils::DecompressFileLZMA(job->input, job->output);
    if (s != CryptStatus::Ok) {
      engine::Log::Error(std::string("LZMA job failed: ") + CryptStatusName(s));
    }
    job->finished = true;
  }).detach();
}

void CryptUtils::LZMAThread::OnUpdate() {
  if (!started_ || !job->finished) return;
  engine::Ref<engine::SceneObject> self(sceneObject());
  if (onFinished) onFinished(mName);
  if (self) engine::DestroyNow(self.get());
}

void CryptUtils::Md5Asyn(std::vector<std::uint8_t> bytes, Completion onFinished) {
  engine::SceneObject* o = engine::SceneObject::Create("__MD5Thread__");
  auto* c = o->AddComponent<MD5Thread>();
  c->job->bytes = std::move(bytes);
  c->onFinished = std::move(onFinished);
}

void CryptUtils::Md5FromFileAsyn(const std::filesystem::path& path, Completion onFinished) {
  std::optional<std::vector<std::uint8_t>> bytes = engine::ReadFileBytes(path);
  if (!bytes) engine::Log::Error("Md5FromFileAsyn: cannot read " + path.string());
  Md5Asyn(bytes ? std::move(*bytes) : std::vector<std::uint8_t>(), std::move(onFinished));
}

namespace {
void StartLzma(bool compress, const std::filesystem::path& input,
               const std::filesystem::path& output, std::string name,
               CryptUtils::Completion onFinished) {
  engine::SceneObject* o = engine::SceneObject::Create("__LZMAThread__");
  auto* c = o->AddComponent<CryptUtils::LZMAThread>();
  c->job->compress = compress;
  c->mName = std::move(name);
  c->onFinished = std::move(onFinished);
  c->mFilePaths[0] = input.string();
  c->mFilePaths[1] = output.string();
}
}  // namespace

void CryptUtils::CompressFileLZMAAsyn(const std::filesystem::path& input,
                                      const std::filesystem::path& output, std::string name,
                                      Completion onFinished) {
  StartLzma(true, input, output, std::move(name), std::move(onFinished));
}

void CryptUtils::DecompressFileLZMAAsyn(const std::filesystem::path& input,
                                        const std::filesystem::path& output, std::string name,
                                        Completion onFinished) {
  StartLzma(false, input, output, std::move(name), std::move(onFinished));
}

}  // namespace mossbay
