#include "engine/storage/checked_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

struct JoinCase {
  std::string relative;
  PathError error;
  std::string joined;  // expected result below the root when accepted
};

void PrintTo(const JoinCase& c, std::ostream* os) {
  std::string shown;
  for (char ch : c.relative) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
  *os << '"' << shown << '"';
}

class CheckedJoinCases : public ::testing::TestWithParam<JoinCase> {};

// Names from manifests and scripts join only when they cannot leave the root lexically.
TEST_P(CheckedJoinCases, AcceptsOrRejects) {
  testing::TempFolder root;
  const JoinCase& c = GetParam();
  CheckedPath result = CheckedJoin(root.path(), c.relative);
  EXPECT_EQ(result.error, c.error) << result.reason();
  if (c.error == PathError::Ok) {
    EXPECT_EQ(result.path, root.path() / c.joined);
  } else {
    EXPECT_TRUE(result.path.empty());
    EXPECT_FALSE(result);
  }
}

const JoinCase kJoinCases[] = {
    JoinCase{"a", PathError::Ok, "a"},
    JoinCase{"games/abc/ui/x.template", PathError::Ok, "games/abc/ui/x.template"},
    JoinCase{"games/abc/", PathError::Ok, "games/abc"},
    JoinCase{"...", PathError::Ok, "..."},
    JoinCase{"..a/b..", PathError::Ok, "..a/b.."},
    JoinCase{".hidden", PathError::Ok, ".hidden"},
    JoinCase{"two words/\xE5\x9B\xBE.png", PathError::Ok, "two words/\xE5\x9B\xBE.png"},
    JoinCase{"", PathError::Empty, ""},
    JoinCase{"..", PathError::DotDotSegment, ""},
    JoinCase{"../x", PathError::DotDotSegment, ""},
    JoinCase{"a/..", PathError::DotDotSegment, ""},
    JoinCase{"a/../b", PathError::DotDotSegment, ""},
    JoinCase{"a/../../b", PathError::DotDotSegment, ""},
    JoinCase{".", PathError::DotSegment, ""},
    JoinCase{"./a", PathError::DotSegment, ""},
    JoinCase{"a/./b", PathError::DotSegment, ""},
    JoinCase{"/abs", PathError::Absolute, ""},
    JoinCase{"/", PathError::Absolute, ""},
    JoinCase{"//a", PathError::Absolute, ""},
    JoinCase{"a\\b", PathError::Backslash, ""},
    JoinCase{"..\\x", PathError::Backslash, ""},
    JoinCase{std::string("a\0b", 3), PathError::Nul, ""},
    JoinCase{std::string("a\0/../../x", 10), PathError::Nul, ""},
    JoinCase{"a//b", PathError::EmptySegment, ""},
    JoinCase{"a//", PathError::EmptySegment, ""},
};

INSTANTIATE_TEST_SUITE_P(Names, CheckedJoinCases, ::testing::ValuesIn(kJoinCases));

// A folder that was never set must not turn names into paths relative to the working folder.
TEST(CheckedJoin, EmptyRootIsRefused) {
  CheckedPath result = CheckedJoin({}, "a");
  EXPECT_EQ(result.error, PathError::NoRoot);
  EXPECT_STRNE(result.reason(), "");
}

// Every part of a multi-part join is checked, and the parts are joined in order.
TEST(CheckedJoin, JoinAllChecksEveryPart) {
  testing::TempFolder root;
  CheckedPath ok = CheckedJoinAll(root.path(), {"games", "abc/ui", "manifest.json"});
  ASSERT_TRUE(ok) << ok.reason();
  EXPECT_EQ(ok.path, root.path() / "games" / "abc" / "ui" / "manifest.json");

  EXPECT_EQ(CheckedJoinAll(root.path(), {"games", "..", "x"}).error, PathError::DotDotSegment);
  EXPECT_EQ(CheckedJoinAll(root.path(), {"games", ""}).error, PathError::Empty);
  EXPECT_EQ(CheckedJoinAll(root.path(), {"games", "/etc"}).error, PathError::Absolute);
  EXPECT_EQ(CheckedJoinAll(root.path(), {}).error, PathError::Empty);
}

class CheckedJoinLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = base_.path() / "root";
    outside_ = base_.path() / "outside";
    fs::create_directories(root_ / "sub" / "deep");
    fs::create_directories(outside_);
  }
  testing::TempFolder base_;
  fs::path root_;
  fs::path outside_;
};

// A link inside the root that points out of it cannot carry a name outside.
TEST_F(CheckedJoinLinks, LinkEscapingTheRootIsRefused) {
  fs::create_directory_symlink(outside_, root_ / "out");
  fs::create_directory_symlink("../../..", root_ / "sub" / "deep" / "up");

  EXPECT_EQ(CheckedJoin(root_, "out").error, PathError::EscapesRoot);
  EXPECT_EQ(CheckedJoin(root_, "out/file.txt").error, PathError::EscapesRoot);
  EXPECT_EQ(CheckedJoin(root_, "sub/deep/up/outside/x").error, PathError::EscapesRoot);
}

// A name that resolves to the root itself would let a removal or a rename act on the whole
// root: it is refused whichever way the link is written.
TEST_F(CheckedJoinLinks, LinkToTheRootItselfIsRefused) {
  fs::create_directory_symlink(root_, root_ / "absolute");
  fs::create_directory_symlink(".", root_ / "dot");
  fs::create_directory_symlink("../..", root_ / "sub" / "deep" / "top");
  for (const char* name : {"absolute", "dot/", "sub/deep/top", "dot/absolute"}) {
    EXPECT_EQ(CheckedJoin(root_, name).error, PathError::EscapesRoot) << name;
  }
}

// A link with no target yet would create its target wherever it points, so it is refused.
TEST_F(CheckedJoinLinks, DanglingLinkIsRefused) {
  fs::create_symlink(outside_ / "not-yet", root_ / "later");
  EXPECT_EQ(CheckedJoin(root_, "later").error, PathError::EscapesRoot);
  EXPECT_EQ(CheckedJoin(root_, "later/x").error, PathError::EscapesRoot);
}

// Links that stay inside, and a root that is itself reached through a link, are fine.
TEST_F(CheckedJoinLinks, LinksInsideTheRootAreAccepted) {
  fs::create_directory_symlink(root_ / "sub", root_ / "alias");
  CheckedPath inside = CheckedJoin(root_, "alias/deep/x.bin");
  ASSERT_TRUE(inside) << inside.reason();
  EXPECT_EQ(inside.path, root_ / "alias" / "deep" / "x.bin");

  fs::path linkedRoot = base_.path() / "linked-root";
  fs::create_directory_symlink(root_, linkedRoot);
  EXPECT_TRUE(CheckedJoin(linkedRoot, "sub/new-file"));
  EXPECT_TRUE(CheckedJoin(linkedRoot, "missing/also-missing"));
}

}  // namespace
}  // namespace engine
