// MD5 and LZMA file round trips against the same bytes through md5sum and xz --format=lzma.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ratio_reporter.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mossbay-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Text-like bytes: words drawn at random, so LZMA has real work to do.
fs::path Input(std::size_t bytes) {
  fs::path p = Folder() / ("input-" + std::to_string(bytes));
  if (fs::exists(p)) return p;
  static const char* words[] = {"mossbay ", "bundle ",  "game ",   "lua ",   "download ",
                                "package ", "texture ", "scene ",  "frame ", "routine ",
                                "0123 ",    "ZXQW ",    "\n",      "\t",     "catalogue "};
  std::mt19937 rng(42);
  std::ofstream out(p, std::ios::binary);
  std::size_t n = 0;
  while (n < bytes) {
    const char* w = words[rng() % 15];
    std::size_t len = std::char_traits<char>::length(w);
    out.write(w, static_cast<std::streamsize>(len));
    n += len;
  }
  return p;
}

double Seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

constexpr std::size_t kMd5Bytes = 256u << 20;
constexpr std::size_t kLzmaBytes = 4u << 20;

void BM_Md5File(benchmark::State& state) {
  fs::path in = Input(kMd5Bytes);
  for (auto _ : state) {
    auto t = Clock::now();
    auto r = mossbay::CryptUtils::Md5FromFile(in);
    benchmark::DoNotOptimize(r);
    state.SetIterationTime(Seconds(t));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMd5Bytes));
}
BENCHMARK(BM_Md5File)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Md5sumCommand(benchmark::State& state) {
  fs::path in = Input(kMd5Bytes);
  std::string cmd = "md5sum '" + in.string() + "' > /dev/null";
  for (auto _ : state) {
    auto t = Clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("md5sum failed");
    state.SetIterationTime(Seconds(t));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMd5Bytes));
}
BENCHMARK(BM_Md5sumCommand)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LzmaRoundTrip(benchmark::State& state) {
  fs::path in = Input(kLzmaBytes), packed = Folder() / "ours.lzma", back = Folder() / "ours.out";
  for (auto _ : state) {
    auto t = Clock::now();
    auto c = mossbay::CryptUtils::CompressFileLZMA(in, packed);
    auto d = mossbay::CryptUtils::DecompressFileLZMA(packed, back);
    state.SetIterationTime(Seconds(t));
    if (c != mossbay::CryptStatus::Ok || d != mossbay::CryptStatus::Ok)
      state.SkipWithError("round trip failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLzmaBytes));
}
BENCHMARK(BM_LzmaRoundTrip)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_XzLzmaRoundTrip(benchmark::State& state) {
  fs::path in = Input(kLzmaBytes), packed = Folder() / "xz.lzma", back = Folder() / "xz.out";
  std::string cmd = "xz --format=lzma -c '" + in.string() + "' > '" + packed.string() +
                    "' && xz --format=lzma -d -c '" + packed.string() + "' > '" + back.string() + "'";
  for (auto _ : state) {
    auto t = Clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("xz failed");
    state.SetIterationTime(Seconds(t));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLzmaBytes));
}
BENCHMARK(BM_XzLzmaRoundTrip)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int rc = benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_Md5File/iterations:3/manual_time", "BM_Md5sumCommand/iterations:3/manual_time",
        "MD5 throughput / md5sum", 0.95, true},
       {"BM_LzmaRoundTrip/iterations:2/manual_time", "BM_XzLzmaRoundTrip/iterations:2/manual_time",
        "LZMA round-trip throughput / xz --format=lzma", 0.95, true}});
  std::filesystem::remove_all(Folder());
  return rc;
}
