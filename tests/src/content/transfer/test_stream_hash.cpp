// Hashes taken as bytes arrive equal the hash of the whole, however the bytes are cut and
// however the hashes follow each other.
#include "src/content/transfer/stream_hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mossbay {
namespace {

using engine::PackageHash;

std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 17 + i / 7));
  return s;
}

struct SplitCase {
  const char* name;
  std::vector<std::size_t> pieces;
};

TEST(StreamHash, EqualsTheHashOfTheWholeHoweverCut) {
  constexpr std::size_t kPiece = StreamHash::kPieceBytes;
  const SplitCase cases[] = {
      {"nothing", {}},
      {"one byte", {1}},
      {"one piece exactly", {kPiece}},
      {"across a piece boundary", {kPiece - 1, 2}},
      {"several pieces at once", {3 * kPiece + 5}},
      // More than the queue holds: the sender waits for the thread instead of losing bytes.
      {"past the queue bound", {StreamHash::kMaxQueued + kPiece, 7, StreamHash::kMaxQueued}},
  };
  StreamHash hash;
  unsigned seed = 1;
  for (const SplitCase& c : cases) {
    std::string whole;
    hash.Reset();
    for (std::size_t n : c.pieces) {
      const std::string piece = Bytes(n, seed++);
      whole += piece;
      hash.Update(piece);
    }
    EXPECT_EQ(hash.Finish().get(), PackageHash::OfBytes(whole)) << c.name;
  }
}

// Hashes started one after the other, without waiting for results, keep their bytes apart;
// bytes of a hash that was never finished go nowhere.
TEST(StreamHash, FollowingHashesKeepTheirBytesApart) {
  StreamHash hash;
  std::vector<StreamHash::Result> results;
  std::vector<std::string> wholes;
  for (unsigned i = 0; i < 6; ++i) {
    hash.Reset();
    hash.Update(Bytes(5000, 90 + i));  // dropped by the Reset below
    hash.Reset();
    const std::string a = Bytes(StreamHash::kPieceBytes / 2 + i, i);
    const std::string b = Bytes(StreamHash::kPieceBytes + 3 * i, 40 + i);
    hash.Update(a);
    hash.Update(b);
    results.push_back(hash.Finish());
    wholes.push_back(a + b);
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].get(), PackageHash::OfBytes(wholes[i])) << i;
  }
}

// A result asked for is answered even when the hasher goes away first.
TEST(StreamHash, ResultOutlivesTheHasher) {
  const std::string bytes = Bytes(3 * StreamHash::kPieceBytes + 11, 5);
  StreamHash::Result result, again;
  {
    auto hash = std::make_unique<StreamHash>();
    hash->Reset();
    hash->Update(bytes);
    result = hash->Finish();
    again = hash->Finish();
  }
  ASSERT_TRUE(result.valid() && again.valid());
  EXPECT_EQ(result.get(), PackageHash::OfBytes(bytes));
  EXPECT_EQ(again.get(), PackageHash::OfBytes(bytes));
}

}  // namespace
}  // namespace mossbay
