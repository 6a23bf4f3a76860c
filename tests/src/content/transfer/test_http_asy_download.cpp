/*
 * Exercises the resumable download: what it sends, what it leaves on disk and how it reports the
 * end. Data goes to a partial file beside the destination, and a kept partial file ends in 32
 * digits that hold the server's modification time. The next attempt sends that time as
 * If-Modified-Since; a 304 leads to a second request for the missing range, while a 200 replaces
 * the old data. Protocol cases run against ServerDouble, installed with Use before the download
 * starts; cancel, abort and refusal cases use the fixture's fake.
 */
#include "src/content/transfer/http_asy_download.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "src/content/transfer/download_content.h"
#include "tests/src/content/transfer/server_double.h"
#include "tests/src/content/transfer/transfer_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;
using Code = HttpAsyDownload::emErrorCode;
using testing_support::ServedFile;
using testing_support::ServerDouble;

constexpr const char* kBase = "http://cdn.test/game001/";
constexpr const char* kName = "pkg.bin";
constexpr std::int64_t kModified = 1'700'000'000;

// Repeatable content in which misplaced data shows: the i / 7 term keeps the pattern from
// repeating every 256 bytes, and seeds 7 and 9 differ at every index, by 2 * 17 = 34 modulo 256.
std::string Bytes(std::size_t n, unsigned seed = 7) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 131 + seed * 17 + i / 7) & 0xff);
  return s;
}

// The 32 closing characters of a partial file: the time as local ticks, in decimal, padded with
// zeros on the left. The ticks use the fixture's fixed UTC offset, and the 40-character buffer
// leaves room for the terminator.
std::string Trailer(std::int64_t unixSeconds) {
  char digits[40];
  std::snprintf(digits, sizeof digits, "%032lld",
                static_cast<long long>(LocalTicksFromUnixSeconds(
                    unixSeconds, testing_support::TransferTest::kUtcOffsetMinutes)));
  return digits;
}

class HttpAsyDownloadTest : public testing_support::TransferTest {
 public:
  fs::path Root() const { return persistent / "dl"; }
  fs::path Dest() const { return Root() / kName; }
  // The suffix follows the whole name, extension included: pkg.bin.download.
  fs::path Partial() const { return Root() / (std::string(kName) + ".download"); }

  // One attempt against `client`; false when it did not end in time.
  bool Attempt(HttpAsyDownload& d, std::int64_t target = 0) {
    // A target of 0 sets no expected length, as the cases that end in None with 5000 bytes show;
    // 6000 against the same body ends in UnmatchedLength.
    d.Start(Root().string(), kName, target, nullptr, nullptr);
    return RunUntil([&] { return d.IsDone(); });
  }
};

// Resumable is 3000 data bytes plus a valid trailer, ShortFile is 20 bytes and so smaller than a
// trailer, and GarbledTrailer has the right size but 32 letters where digits belong.
enum class Before { Nothing, Resumable, ShortFile, GarbledTrailer };
enum class After { NoPartial, KeptWithTrailer };

// One server behaviour and its expected outcome. The request count is 2 when a 304 made the
// download go on to a range request; keptBytes leaves out the 32 trailer bytes and matters for
// KeptWithTrailer alone.
struct ProtocolCase {
  const char* name;
  Before before;
  ServedFile file;
  std::int64_t target;
  Code code;
  bool installed;  // the destination holds the new file; otherwise the old one stays
  After after;
  std::size_t keptBytes;  // data bytes of a kept partial file
  int requests;
  bool firstHasIfModifiedSince;
};

// googletest finds this by argument-dependent lookup and prints the name instead of a dump of the
// struct's bytes.
void PrintTo(const ProtocolCase& c, std::ostream* os) {
  *os << c.name;
}

ServedFile File(std::function<void(ServedFile&)> edit = nullptr) {
  ServedFile f;
  f.body = Bytes(5000);
  f.lastModified = kModified;
  // The edit runs last so that it can override the defaults; an empty function is skipped, as
  // calling it would throw.
  if (edit) edit(f);
  return f;
}

class PartialFileProtocol : public HttpAsyDownloadTest,
                            public ::testing::WithParamInterface<ProtocolCase> {};

// The partial-file protocol: what each answer does to the destination and the partial file.
TEST_P(PartialFileProtocol, EndsAsTheAnswerSays) {
  const ProtocolCase& c = GetParam();
  // An older file at the destination shows whether a failed attempt touched it.
  WriteFile(Dest(), "old");
  const std::string served = c.file.body;
  switch (c.before) {
    case Before::Nothing:
      break;
    case Before::Resumable:
      WriteFile(Partial(), served.substr(0, 3000) + Trailer(kModified));
      break;
    case Before::ShortFile:
      WriteFile(Partial(), std::string(20, '1'));
      break;
    case Before::GarbledTrailer:
      WriteFile(Partial(), served.substr(0, 3000) + std::string(32, 'x'));
      break;
  }
  auto server = std::make_shared<ServerDouble>(c.file);
  Use(server);
  HttpAsyDownload d(kBase);
  // Shortens the wait in the cases where the server hangs or stalls.
  d.SetTimeoutForTests(300);
  d.SetContentHashing(true);
  ASSERT_TRUE(Attempt(d, c.target));

  EXPECT_EQ(d.ErrorCode(), c.code) << HttpAsyDownload::ErrorCodeName(d.ErrorCode());
  EXPECT_EQ(ReadFile(Dest()), c.installed ? served : "old");
  // The hash taken on the way covers exactly the placed file: resumed bytes included, bytes
  // of a replaced partial file not.
  const auto hash = d.ContentHash();
  // A valid future is expected for an installed file and for no other outcome; get() below waits
  // until the hash is ready.
  EXPECT_EQ(hash.valid(), c.installed);
  if (hash.valid()) {
    EXPECT_EQ(hash.get(), engine::PackageHash::OfBytes(served));
  }
  if (c.after == After::NoPartial) {
    EXPECT_FALSE(fs::exists(Partial()));
  } else {
    EXPECT_EQ(ReadFile(Partial()), served.substr(0, c.keptBytes) + Trailer(kModified));
  }
  const auto requests = server->Requests();
  ASSERT_EQ(static_cast<int>(requests.size()), c.requests);
  EXPECT_EQ(requests[0].url, std::string(kBase) + kName);
  EXPECT_EQ(std::holds_alternative<std::int64_t>(requests[0].ifModifiedSince),
            c.firstHasIfModifiedSince);
  EXPECT_FALSE(requests[0].rangeStart);
  EXPECT_FALSE(requests[0].freshConnection);
  if (c.firstHasIfModifiedSince) {
    EXPECT_EQ(std::get<std::int64_t>(requests[0].ifModifiedSince), kModified);
  }
  if (c.requests == 2) {
    // After a 304 the range starts at the number of data bytes held: 3032 - 32 = 3000 for the
    // resumable file, 0 when there was no partial file.
    EXPECT_EQ(requests[1].rangeStart, c.before == Before::Resumable ? 3000 : 0);
  }
}

// The double decides what a row means. With Resumable, an unchanged file gives 304 and then 206
// for bytes 3000 to 4999, hence two requests. RangeFromElsewhere starts at 3000 - 10 = 2990, which
// would misplace the data and is refused. StalledBody delivers 1500 + 500 bytes and stops at 2000.
// Cut and stalled bodies keep their partial file for resuming, while error statuses, refused
// ranges and a wrong total length leave none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartialFileProtocol,
    ::testing::Values(
        ProtocolCase{"Fresh", Before::Nothing, File(), 0, Code::None, true, After::NoPartial, 0, 1,
                     false},
        ProtocolCase{"ResumeUnchanged", Before::Resumable, File(), 5000, Code::None, true,
                     After::NoPartial, 0, 2, true},
        ProtocolCase{"ChangedOnServer", Before::Resumable, File([](ServedFile& f) {
                       // 60 seconds newer than the trailer's time, so the double does not answer
                       // 304 and the first answer is a full 200.
                       f.lastModified = kModified + 60;
                       f.body = Bytes(5000, 9);
                     }),
                     0, Code::None, true, After::NoPartial, 0, 1, true},
        ProtocolCase{"ShortPartialNotResumed", Before::ShortFile, File(), 0, Code::None, true,
                     After::NoPartial, 0, 1, false},
        ProtocolCase{"GarbledTrailerNotResumed", Before::GarbledTrailer, File(), 0, Code::None,
                     true, After::NoPartial, 0, 1, false},
        ProtocolCase{"NoContentLength", Before::Nothing,
                     File([](ServedFile& f) { f.announceLength = false; }), 0, Code::None, true,
                     After::NoPartial, 0, 1, false},
        ProtocolCase{"NotFoundDropsPartial", Before::Resumable,
                     File([](ServedFile& f) { f.status = 404; }), 0, Code::NotFound, false,
                     After::NoPartial, 0, 1, true},
        ProtocolCase{"ServerError", Before::Nothing, File([](ServedFile& f) { f.status = 500; }), 0,
                     Code::NoResponse, false, After::NoPartial, 0, 1, false},
        ProtocolCase{"NotModifiedToFreshRequest", Before::Nothing,
                     File([](ServedFile& f) { f.status = 304; }), 0, Code::Abort, false,
                     After::NoPartial, 0, 2, false},
        ProtocolCase{"NotModifiedToRange", Before::Resumable,
                     File([](ServedFile& f) { f.rangeStatus = 304; }), 0, Code::Abort, false,
                     After::NoPartial, 0, 2, true},
        ProtocolCase{"RangeIgnored", Before::Resumable,
                     File([](ServedFile& f) { f.rangeStatus = 200; }), 0, Code::NoResponse, false,
                     After::NoPartial, 0, 2, true},
        ProtocolCase{"RangeFromElsewhere", Before::Resumable,
                     File([](ServedFile& f) { f.rangeStartShift = -10; }), 0, Code::DownloadError,
                     false, After::NoPartial, 0, 2, true},
        ProtocolCase{"ConnectionCut", Before::Nothing,
                     File([](ServedFile& f) { f.cutAfter = 3000; }), 0, Code::DownloadError, false,
                     After::KeptWithTrailer, 3000, 1, false},
        ProtocolCase{"EndedShortOfItsLength", Before::Nothing, File([](ServedFile& f) {
                       f.cutAfter = 3000;
                       // The transport reports no error here; 3000 bytes against an announced 5000
                       // is the sole sign of loss.
                       f.cutCleanly = true;
                     }),
                     0, Code::DownloadError, false, After::KeptWithTrailer, 3000, 1, false},
        ProtocolCase{"StalledBody", Before::Nothing,
                     File([](ServedFile& f) { f.stallAfter = 2000; }), 0, Code::TimeOut, false,
                     After::KeptWithTrailer, 2000, 1, false},
        ProtocolCase{"NoAnswerInTime", Before::Resumable,
                     File([](ServedFile& f) { f.hang = true; }), 0, Code::TimeOut, false,
                     After::NoPartial, 0, 1, true},
        ProtocolCase{"NoConnection", Before::Nothing,
                     File([](ServedFile& f) { f.error = engine::HttpError::Connect; }), 0,
                     Code::DownloadError, false, After::NoPartial, 0, 1, false},
        ProtocolCase{"ShorterThanTarget", Before::Nothing, File(), 6000, Code::UnmatchedLength,
                     false, After::NoPartial, 0, 1, false}),
    [](const ::testing::TestParamInfo<ProtocolCase>& info) { return info.param.name; });

// A cut transfer leaves data plus the answer's time; the next attempt resumes from there.
TEST_F(HttpAsyDownloadTest, CutThenResumeFetchesOnlyTheRest) {
  const std::string body = Bytes(5000);
  auto cut = std::make_shared<ServerDouble>(File([](ServedFile& f) { f.cutAfter = 3000; }));
  Use(cut);
  HttpAsyDownload d(kBase);
  ASSERT_TRUE(Attempt(d));
  ASSERT_EQ(d.ErrorCode(), Code::DownloadError);
  EXPECT_EQ(ReadFile(Partial()).size(), 3032u);
  EXPECT_EQ(ReadFile(Partial()).substr(3000), Trailer(kModified));
  EXPECT_FALSE(fs::exists(Dest()));

  // Same body and time as the first server, so its 304 allows the resume.
  auto whole = std::make_shared<ServerDouble>(File());
  Use(whole);
  std::mutex m;
  std::vector<std::int64_t> blocks;
  d.Start(
      Root().string(), kName, 5000,
      [&](HttpAsyDownload&, std::int64_t n) {
        // The progress callback may run on a transfer thread, so the vector is guarded here and
        // again when it is read.
        std::lock_guard<std::mutex> g(m);
        blocks.push_back(n);
      },
      nullptr);
  ASSERT_TRUE(RunUntil([&] { return d.IsDone(); }));
  EXPECT_EQ(d.ErrorCode(), Code::None);
  EXPECT_EQ(d.Length(), 5000);
  // Length is the whole file, CompletedLength what this attempt fetched: 5000 - 3000 = 2000.
  EXPECT_EQ(d.CompletedLength(), 2000);
  EXPECT_EQ(ReadFile(Dest()), body);
  EXPECT_FALSE(fs::exists(Partial()));
  std::lock_guard<std::mutex> g(m);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.back(), 0) << "the end is reported with a count below 1";
  std::int64_t sum = 0;
  for (std::int64_t n : blocks) {
    EXPECT_LE(n, DownloadContent::BUFFER_SIZE);
    sum += n;
  }
  EXPECT_EQ(sum, 2000);
}

// A cancel asked for before the answer ends the transfer as Cancel once reading is due.
TEST_F(HttpAsyDownloadTest, CancelBeforeTheAnswer) {
  engine::FakeHttpAnswer answer;
  answer.body = Bytes(3000);
  // Delays the answer so that Cancel comes first.
  answer.delaySeconds = 0.2;
  fake->Answer(std::string(kBase) + kName, answer);
  std::atomic<int> errors{0};
  HttpAsyDownload d(kBase);
  d.Start(Root().string(), kName, 0, nullptr, [&](HttpAsyDownload&) { ++errors; });
  d.Cancel();
  // Cancel is a request that takes effect when reading would begin, unlike Abort, which has ended
  // the transfer by the time it returns.
  EXPECT_FALSE(d.IsDone());
  ASSERT_TRUE(RunUntil([&] { return d.IsDone(); }));
  EXPECT_EQ(d.ErrorCode(), Code::Cancel);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(fs::exists(Dest()));
  EXPECT_EQ(ReadFile(Partial()).size(), 32u) << "kept, with the answer's time";
}

// Abort ends a transfer at once; restarting on the same object works.
TEST_F(HttpAsyDownloadTest, AbortThenStartAgain) {
  engine::FakeHttpAnswer hang;
  hang.hang = true;
  fake->Answer(std::string(kBase) + kName, hang);
  HttpAsyDownload d(kBase);
  d.Start(Root().string(), kName, 0, nullptr, nullptr);
  d.Abort();
  EXPECT_TRUE(d.IsDone());
  EXPECT_EQ(d.ErrorCode(), Code::Abort);
  EXPECT_TRUE(Logged(std::string(kBase) + kName + "\n==>ERROR_CODE:Abort"));

  engine::FakeHttpAnswer ok;
  ok.body = "fresh";
  fake->Answer(std::string(kBase) + kName, ok);
  ASSERT_TRUE(Attempt(d));
  EXPECT_EQ(d.ErrorCode(), Code::None);
  EXPECT_EQ(ReadFile(Dest()), "fresh");
  EXPECT_EQ(d.FullName(), Dest().string());
}

// Names from outside never leave the destination folder, and nothing is sent for them.
TEST_F(HttpAsyDownloadTest, RefusesNamesThatLeaveTheRoot) {
  for (const char* name : {"../escape.bin", "/abs.bin", "a\\b", ""}) {
    HttpAsyDownload d(kBase);
    int errors = 0;
    d.Start(Root().string(), name, 0, nullptr, [&](HttpAsyDownload&) { ++errors; });
    // No RunUntil is needed: the name is refused inside Start, and the error callback has run
    // before it returns.
    EXPECT_TRUE(d.IsDone()) << name;
    EXPECT_EQ(d.ErrorCode(), Code::DownloadError) << name;
    EXPECT_EQ(errors, 1) << name;
    EXPECT_EQ(d.FullName(), "") << name;
  }
  EXPECT_TRUE(fake->Requests().empty());
  // Where ../escape.bin would have put its partial file, one level above the dl folder.
  EXPECT_FALSE(fs::exists(persistent / "escape.bin.download"));
}

// Every failure logs the address and the code's name.
TEST_F(HttpAsyDownloadTest, FailureLogsAddressAndCode) {
  HttpAsyDownload d(kBase);
  ASSERT_TRUE(Attempt(d));  // the fake answers an empty 404
  EXPECT_EQ(d.ErrorCode(), Code::NotFound);
  EXPECT_TRUE(Logged(std::string(kBase) + kName + "\n==>ERROR_CODE:NotFound"));
  // No partial file existed, so the opening step logs that it creates one, even though the attempt
  // ends in 404.
  EXPECT_TRUE(Logged("HttpAsyDownload - OpenFile - create new file\n"));
}

}  // namespace
}  // namespace mossbay
