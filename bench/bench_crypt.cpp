// MD5 of a file against md5sum, and LZMA file round trips of realistic package content against
// xz --format=lzma with the same coder settings.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "realistic_content.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The folder is made on the first call and the same path is returned from then on. The process id
// in its name keeps two runs at once apart; main removes it at the end.
const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mossbay-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Text-like bytes for the MD5 runs: words drawn at random.
fs::path Input(std::size_t bytes) {
  fs::path p = Folder() / ("input-" + std::to_string(bytes));
  // The name carries the size, so a second call with the same size reuses the file and both MD5
  // benchmarks read the same bytes.
  if (fs::exists(p)) return p;
  static const char* words[] = {"mossbay ", "bundle ",  "game ",  "lua ",   "download ",
                                "package ", "texture ", "scene ", "frame ", "routine ",
                                "0123 ",    "ZXQW ",    "\n",     "\t",     "catalogue "};
  // A fixed seed gives the same words in each run, so results can be compared between runs.
  std::mt19937 rng(42);
  std::ofstream out(p, std::ios::binary);
  std::size_t n = 0;
  while (n < bytes) {
    // 15 is the number of entries in words and must change with it.
    const char* w = words[rng() % 15];
    std::size_t len = std::char_traits<char>::length(w);
    out.write(w, static_cast<std::streamsize>(len));
    // Whole words are written, so the file can pass the requested size: the longest word has 10
    // bytes, which allows at most 9 too many.
    n += len;
  }
  return p;
}

double Seconds(Clock::time_point a) {
  return std::chrono::duration<double>(Clock::now() - a).count();
}

constexpr std::size_t kMd5Bytes = 256u << 20;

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
// UseManualTime takes the time from SetIterationTime. It and Iterations(3) add
// "/iterations:3/manual_time" to the benchmark's name, and main has to spell that full name to
// pair the results.
BENCHMARK(BM_Md5File)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The time includes starting the shell and the md5sum process; over 256 MiB that is a small share.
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

constexpr std::size_t kLzmaBytes = 24u << 20;
constexpr int kLzmaRounds = 5;

// The realistic input, made once per run of the benchmark.
const fs::path& LzmaInput() {
  // The static local runs this block once, so the file is written and its makeup printed on the
  // first call alone.
  static const fs::path p = [] {
    fs::path file = Folder() / "content.pack";
    const benchsupport::ContentMix mix = benchsupport::WriteRealisticContent(file, kLzmaBytes);
    std::printf(
        "LZMA input: %d files packed together: %.1f MiB of prose, %.1f MiB of JSON, "
        "%.1f MiB of PNG images (%.1f MiB)\n",
        mix.files, mix.textBytes / 1048576.0, mix.jsonBytes / 1048576.0, mix.pngBytes / 1048576.0,
        static_cast<double>(fs::file_size(file)) / 1048576.0);
    return file;
  }();
  return p;
}

// Wall-clock and CPU seconds (user and system) of one round trip; wall < 0 when it failed.
struct Timing {
  double wall = -1, cpu = 0;
};

// User plus system time in seconds. RUSAGE_SELF counts this process with its threads;
// RUSAGE_CHILDREN counts child processes, but only once they have ended and been waited for.
double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Our round trip: packed to a file, then unpacked to another.
Timing OurLzmaRoundTrip(std::uintmax_t* packedBytes) {
  const fs::path packed = Folder() / "ours.lzma", back = Folder() / "ours.out";
  // The counter runs from process start, so it is read before and after and the difference is the
  // cost of this round.
  const double cpu = CpuSeconds(RUSAGE_SELF);
  const auto t = Clock::now();
  const auto c = mossbay::CryptUtils::CompressFileLZMA(LzmaInput(), packed);
  const auto d = mossbay::CryptUtils::DecompressFileLZMA(packed, back);
  Timing timing{Seconds(t), CpuSeconds(RUSAGE_SELF) - cpu};
  *packedBytes = fs::file_size(packed);
  // A round counts when both calls report Ok and the unpacked file has the input's size; the bytes
  // themselves are not compared.
  const bool ok = c == mossbay::CryptStatus::Ok && d == mossbay::CryptStatus::Ok &&
                  fs::file_size(back) == fs::file_size(LzmaInput());
  if (!ok) timing.wall = -1;
  return timing;
}

// The same through xz, with the coder settings the code uses: preset 6, a 4 MiB dictionary.
Timing XzLzmaRoundTrip(std::uintmax_t* packedBytes) {
  const fs::path packed = Folder() / "xz.lzma", back = Folder() / "xz.out";
  // The && starts the unpacking only if the packing succeeded, and the exit code of the whole line
  // then tells about both.
  const std::string cmd = "xz --format=lzma --lzma1=preset=6,dict=4MiB -T1 -c '" +
                          LzmaInput().string() + "' > '" + packed.string() +
                          "' && xz --format=lzma -d -c '" + packed.string() + "' > '" +
                          back.string() + "'";
  const double cpu = CpuSeconds(RUSAGE_CHILDREN);
  const auto t = Clock::now();
  const int code = std::system(cmd.c_str());
  // std::system has waited for the shell, and the shell for xz, so their CPU time is already in
  // the children's total here.
  Timing timing{Seconds(t), CpuSeconds(RUSAGE_CHILDREN) - cpu};
  *packedBytes = fs::file_size(packed);
  if (code != 0 || fs::file_size(back) != fs::file_size(LzmaInput())) timing.wall = -1;
  return timing;
}

// Takes a copy because it sorts. {3, 1, 2} gives 2; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. The list
// must not be empty, since the even branch reads the element before the middle.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Rounds of one round trip each, the order alternating so that load from elsewhere on the
// machine falls on both alike. Both run the same library code on one thread, so the CPU time
// is the measure a shared machine disturbs least; the wall-clock ratio is shown beside it.
bool CompareLzmaWithXz() {
  // This call comes before the rounds and makes the input, so no timed round pays for writing it.
  const double mib = static_cast<double>(fs::file_size(LzmaInput())) / 1048576.0;
  std::printf(
      "LZMA round trip (pack, then unpack) of that file, %d rounds, the order alternating:\n"
      "  ours: liblzma's raw LZMA1 coder, preset 6, 4 MiB dictionary, one thread, files read "
      "and written in 1 MiB pieces\n"
      "  xz:   xz --format=lzma --lzma1=preset=6,dict=4MiB -T1, then xz -d, one thread each, "
      "through the shell; process starts counted\n"
      "  both: the input in the page cache (written just before), outputs to the same disk; "
      "CPU time is user + system (xz's from its processes)\n",
      kLzmaRounds);
  std::vector<double> wallRatios, cpuRatios, ours, xz;
  std::uintmax_t ourPacked = 0, xzPacked = 0;
  for (int round = 0; round < kLzmaRounds; ++round) {
    Timing o, x;
    // Rounds 0, 2 and 4 run ours first, rounds 1 and 3 run xz first.
    if (round % 2 == 0) o = OurLzmaRoundTrip(&ourPacked);
    x = XzLzmaRoundTrip(&xzPacked);
    if (round % 2 == 1) o = OurLzmaRoundTrip(&ourPacked);
    if (o.wall < 0 || x.wall < 0) {
      std::fprintf(stderr, "bench: the %s round trip failed\n", o.wall < 0 ? "LZMA" : "xz");
      return false;
    }
    std::printf("  round %d: ours %.2f s (CPU %.2f s), xz %.2f s (CPU %.2f s)\n", round + 1, o.wall,
                o.cpu, x.wall, x.cpu);
    ours.push_back(o.wall);
    xz.push_back(x.wall);
    // xz's time over ours, so above 1 means ours was faster: 10 s against 8 s gives 1.25.
    wallRatios.push_back(x.wall / o.wall);
    cpuRatios.push_back(x.cpu / o.cpu);
  }
  std::printf(
      "  ours: median %.2f s (%.1f MiB/s), packed to %.2f MiB; xz: median %.2f s "
      "(%.1f MiB/s), packed to %.2f MiB; wall-clock ratio (median round) %.3f\n",
      Median(ours), mib / Median(ours), ourPacked / 1048576.0, Median(xz), mib / Median(xz),
      xzPacked / 1048576.0, Median(wallRatios));
  // The median of the rounds' own ratios, not the ratio of two medians: each ratio compares runs
  // made next to each other in time.
  const double ratio = Median(cpuRatios);
  // A missed target is only printed. The function still returns true, and the exit code does not
  // change.
  std::printf("ratio %-50s %.3f (target >= 0.98) %s\n",
              "LZMA round-trip throughput / xz --format=lzma (CPU)", ratio,
              ratio >= 0.98 ? "met" : "NOT MET");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_Md5File/iterations:3/manual_time", "BM_Md5sumCommand/iterations:3/manual_time",
        "MD5 throughput / md5sum", 0.95, true}});
  // Only a failed round trip sets the code to 1 here; otherwise the result of the MD5 comparison
  // stands.
  if (!CompareLzmaWithXz()) rc = 1;
  // Removed last, since both comparisons keep their inputs and outputs in it.
  std::filesystem::remove_all(Folder());
  return rc;
}
