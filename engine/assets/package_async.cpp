// Asynchronous package and asset loads: the file is read on a worker thread; the result is
// taken over on the main thread at the end of a frame, which is when the operation is done.
#include <mutex>
#include <thread>

#include "engine/assets/package_impl.h"
#include "engine/core/background_work.h"
#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using namespace package_detail;

namespace {

// Work waiting for the end of a frame. An item returns true when it is finished and false to be
// called again next frame; `hook` is 0 while no frame hook is installed.
struct Pump {
  std::vector<EndOfFrameWork> work;
  FrameHookId hook = 0;
  bool running = false;
};

Pump& ThePump() {
  static Pump p;
  static const bool registered = [] {
    StaticReset::Register(&p, [] {
      if (p.hook != 0) FrameHooks::Remove(p.hook);
      p = Pump{};
    });
    return true;
  }();
  (void)registered;
  return p;
}

// Runs each waiting item once and keeps the unfinished ones ahead of those added meanwhile. With A
// and B waiting, A unfinished and B adding C, the list afterwards is A, C. The hook is removed
// once nothing is left, so idle frames cost nothing.
void RunEndOfFrame() {
  Pump& p = ThePump();
  // A nested call would otherwise start a second pass while the first still holds its items in
  // `now`.
  if (p.running) return;
  p.running = true;
  // Work finished now may add more (a load that requests an asset); that waits a frame.
  std::vector<EndOfFrameWork> now = std::move(p.work);
  p.work.clear();
  std::vector<EndOfFrameWork> left;
  for (auto& w : now) {
    if (!w()) left.push_back(std::move(w));
  }
  for (auto& w : p.work) left.push_back(std::move(w));
  p.work = std::move(left);
  p.running = false;
  if (p.work.empty() && p.hook != 0) {
    FrameHooks::Remove(p.hook);
    p.hook = 0;
  }
}

// The outcome a worker hands to the main thread.
template <class T>
struct WorkerResult {
  // Guards the other members, which the worker writes and the main thread polls.
  std::mutex mutex;
  bool finished = false;
  T value{};
  std::string error;

  void Finish(T v, std::string e) {
    std::lock_guard<std::mutex> lock(mutex);
    value = std::move(v);
    error = std::move(e);
    finished = true;
  }
  // False, with the outputs untouched, until the worker has finished. The value is moved out, so a
  // result is meant to be taken once.
  bool Take(T* v, std::string* e) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!finished) return false;
    *v = std::move(value);
    *e = std::move(error);
    return true;
  }
};

class PackageLoadOp final : public PackageLoadOperation {
 public:
  bool IsDone() const override { return done_; }
  float Progress() const override { return done_ ? 1.f : 0.f; }
  std::shared_ptr<Package> package() const override { return package_; }

  // A null package still completes the operation, so waiting code sees a failure as done with no
  // package.
  void Finish(std::shared_ptr<Package> package) {
    package_ = std::move(package);
    done_ = true;
  }

 private:
  bool done_ = false;
  std::shared_ptr<Package> package_;
};

class AssetLoadOp final : public AssetLoadOperation {
 public:
  bool IsDone() const override { return done_; }
  float Progress() const override { return done_ ? 1.f : 0.f; }
  std::shared_ptr<Object> asset() const override { return asset_; }

  void Finish(std::shared_ptr<Object> asset) {
    asset_ = std::move(asset);
    done_ = true;
  }

 private:
  bool done_ = false;
  std::shared_ptr<Object> asset_;
};

}  // namespace

namespace package_detail {

void AddEndOfFrameWork(EndOfFrameWork work) {
  Pump& p = ThePump();
  p.work.push_back(std::move(work));
  // During a pass the hook is left alone: RunEndOfFrame picks up the new item and decides about
  // the hook when it ends.
  if (p.hook != 0 || p.running) return;
  p.hook = FrameHooks::Add(FramePhase::EndOfFrame, RunEndOfFrame);
}

void DestroyAssets(const std::vector<std::shared_ptr<Object>>& assets) {
  for (const auto& a : assets) DestroyAsset(a);
}

// Looks the asset up at once, reads its bytes on a worker and builds the object on the main
// thread, where the cache may be touched.
std::shared_ptr<AssetLoadOperation> PackageImpl::LoadAssetAsync(std::string_view assetPath,
                                                                std::type_index type) {
  auto op = std::make_shared<AssetLoadOp>();
  const std::string path = LowerCase(assetPath);
  const TableEntry* entry = loaded_ ? Find(path) : nullptr;
  if (!loaded_) {
    Log::Error("Package \"" + given_.string() + "\" is unloaded: cannot load \"" + path + "\"");
  }
  if (!entry) {
    // Even a known failure completes at the end of the frame, so the caller never receives an
    // operation that is already done.
    AddEndOfFrameWork([op] {
      op->Finish(nullptr);
      return true;
    });
    return op;
  }
  auto result = std::make_shared<WorkerResult<std::optional<std::string>>>();
  // The worker holds its own reference to the file and a copy of the entry, so an Unload during
  // the read neither closes the descriptor nor frees what it uses. Errors travel back as text and
  // are logged on the main thread.
  std::thread([result, file = file_, e = *entry, work = BackgroundWork::Begin()] {
    std::string error;
    std::optional<std::string> bytes = file->Read(e, &error);
    result->Finish(std::move(bytes), std::move(error));
  }).detach();
  std::weak_ptr<PackageImpl> weak = weak_from_this();
  AddEndOfFrameWork([op, result, weak, path, type] {
    std::optional<std::string> bytes;
    std::string error;
    if (!result->Take(&bytes, &error)) return false;
    auto self = weak.lock();
    // Looked up again by path, because the package may have been unloaded or destroyed since the
    // request and the earlier pointer with it.
    const TableEntry* entry = self ? self->Find(path) : nullptr;
    if (!entry) {
      op->Finish(nullptr);  // unloaded meanwhile
      return true;
    }
    const ResourceQuery query = Resources::QueryFor(type);
    bool cached = false;
    std::shared_ptr<Object> obj = self->FromCache(*entry, query, &cached);
    // Another request may have built the asset during the read. Its object is then used and these
    // bytes are dropped, so callers keep sharing one object per path.
    if (!cached) {
      if (bytes) {
        obj = self->Build(*entry, std::move(*bytes), query);
      } else {
        Log::Error(error);
      }
    }
    op->Finish(std::move(obj));
    return true;
  });
  return op;
}

}  // namespace package_detail

// Opening and parsing the table happen on the worker; only Register, which changes the list of
// packages, waits for the main thread.
std::shared_ptr<PackageLoadOperation> Package::LoadFromFileAsync(const fs::path& file) {
  auto op = std::make_shared<PackageLoadOp>();
  const fs::path key = KeyOf(file);
  for (const auto& p : Loaded()) {
    if (p->key() == key) {
      Log::Error("Package \"" + file.string() + "\" is already loaded");
      // Answers a file that is already loaded without starting a thread.
      AddEndOfFrameWork([op] {
        op->Finish(nullptr);
        return true;
      });
      return op;
    }
  }
  auto result = std::make_shared<WorkerResult<std::shared_ptr<PackageFile>>>();
  std::thread([result, file, work = BackgroundWork::Begin()] {
    std::string error;
    std::shared_ptr<PackageFile> opened = PackageFile::Open(file, &error);
    result->Finish(std::move(opened), std::move(error));
  }).detach();
  AddEndOfFrameWork([op, result, file] {
    std::shared_ptr<PackageFile> opened;
    std::string error;
    if (!result->Take(&opened, &error)) return false;
    // The worker finished but could not open the file; returning true takes the item off the list,
    // so there is no retry.
    if (!opened) {
      Log::Error(error);
      op->Finish(nullptr);
      return true;
    }
    // Another load of the same file may have finished meanwhile: Register refuses it then.
    op->Finish(Register(std::move(opened), file));
    return true;
  });
  return op;
}

}  // namespace engine
