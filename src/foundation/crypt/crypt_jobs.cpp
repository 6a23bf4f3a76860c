/*
 * Runs MD5 and LZMA work on a worker thread while a component on its own scene object waits for
 * the result. The starting functions create the object and fill in the component; OnStart hands
 * the job to the thread, and OnUpdate polls `finished`, joins, calls the completion and destroys
 * the object. Plain job fields are written before the thread starts or by the thread itself, and
 * the digest is read only after the join, so only the two flags are atomic.
 */
#include "src/foundation/crypt/crypt_jobs.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/foundation/crypt/crypt_io.h"
#include "src/foundation/crypt/crypt_lzma.h"
#include "src/foundation/crypt/crypt_text.h"

namespace mossbay {

void CryptJobThread::Start(const std::shared_ptr<CryptJobState>& job,
                           void (*work)(CryptJobState&)) {
  job_ = job;
  thread_ = std::thread([job, work] {
    work(*job);
    // Set last, after the work has stored its results, because OnUpdate takes it as leave to join
    // and read them.
    job->finished = true;
  });
}

void CryptJobThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void CryptJobThread::Stop() {
  // `job_` is null when Start was never called. Only the LZMA work looks at the flag; a hash runs
  // to its end and Join waits for it.
  if (job_) job_->stop = true;
  Join();
}

namespace {

// Reads as Md5FromFile does, so that both fail alike.
CryptStatus ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
  crypt_detail::InputFile in(path);
  if (!in.is_open()) return CryptStatus::OpenFailed;
  std::vector<std::uint8_t> chunk(crypt_detail::kIoChunk);
  for (;;) {
    const long n = in.Read(chunk.data(), chunk.size());
    if (n < 0) return CryptStatus::ReadFailed;
    if (n == 0) return CryptStatus::Ok;
    out.insert(out.end(), chunk.begin(), chunk.begin() + n);
  }
}

void HashBytes(CryptJobState& job) {
  // With `readFailed` set the digest stays empty, which tells the completion apart from the digest
  // of an empty file.
  if (!job.readFailed) job.digest = CryptUtils::Md5(std::span<const std::uint8_t>(job.bytes));
}

void RunLzma(CryptJobState& job) {
  const CryptStatus s =
      job.compress ? crypt_detail::CompressFileLZMA(job.input, job.output, &job.stop)
                   : crypt_detail::DecompressFileLZMA(job.input, job.output, {}, &job.stop);
  // A cancelled job is not an error: its companion asked for the stop.
  if (s != CryptStatus::Ok && s != CryptStatus::Cancelled) {
    engine::Log::Error(std::string("LZMA job failed: ") + CryptStatusName(s));
  }
}

}  // namespace

void CryptUtils::MD5Thread::OnStart() {
  started_ = true;
  thread.Start(job, HashBytes);
}

void CryptUtils::MD5Thread::OnUpdate() {
  if (!started_ || !job->finished) return;
  thread.Join();
  // The callback may destroy this object, so the reference is taken before the call and tested
  // after it, with no member used in between.
  engine::Ref<engine::SceneObject> self(sceneObject());
  if (onFinished) onFinished(job->digest);
  if (self) engine::DestroyNow(self.get());
}

void CryptUtils::LZMAThread::OnStart() {
  started_ = true;
  // The worker reads the paths from the job, so they must be in place before Start.
  job->input = mFilePaths[0];
  job->output = mFilePaths[1];
  mThread.Start(job, RunLzma);
}

void CryptUtils::LZMAThread::OnUpdate() {
  if (!started_ || !job->finished) return;
  mThread.Join();
  engine::Ref<engine::SceneObject> self(sceneObject());
  // The completion gets the job's name whether the work succeeded or failed.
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
  std::vector<std::uint8_t> bytes;
  // The file is read here, on the calling thread; only the hashing is left to the worker.
  const CryptStatus status = ReadWholeFile(path, bytes);
  engine::SceneObject* o = engine::SceneObject::Create("__MD5Thread__");
  auto* c = o->AddComponent<MD5Thread>();
  c->onFinished = std::move(onFinished);
  if (status != CryptStatus::Ok) {
    crypt_detail::Fail("Md5FromFileAsyn", status, path.string());
    // The job still runs, so the completion is called with an empty digest after a failed read
    // too.
    c->job->readFailed = true;
    return;
  }
  c->job->bytes = std::move(bytes);
}

namespace {
void StartLzma(bool compress, const std::filesystem::path& input,
               const std::filesystem::path& output, std::string name,
               CryptUtils::Completion onFinished) {
  engine::SceneObject* o = engine::SceneObject::Create("__LZMAThread__");
  auto* c = o->AddComponent<CryptUtils::LZMAThread>();
  // The fields are filled after AddComponent, so OnStart must run later than that call.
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
