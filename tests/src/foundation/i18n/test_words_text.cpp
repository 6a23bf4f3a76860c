#include "src/foundation/i18n/words_text.h"

#include <gtest/gtest.h>

#include <string>

namespace mossbay {
namespace {

using Table = std::map<std::string, WordPair, std::less<>>;

Table Read(const std::string& text) {
  Table table;
  AddWords(text, table);
  return table;
}

TEST(WordsText, EntriesSplitAtTheFirstEqualsAndAtTheSeparator) {
  const Table t = Read(
      "ok=OK|||确定\n"
      "a=b=c|||d\n"
      "two=first\\nsecond|||一\\n二\r\n"
      " spaced = English |||中文 \n"
      "extra=en|||zh|||ignored\n"
      "last=no newline|||末");
  const WordPair expected[] = {
      {"ok", "OK", "确定"},
      {"a", "b=c", "d"},
      {"two", "first\nsecond", "一\n二"},
      {" spaced ", " English ", "中文 "},
      {"extra", "en", "zh"},
      {"last", "no newline", "末"},
  };
  EXPECT_EQ(t.size(), std::size(expected));
  for (const WordPair& e : expected) {
    ASSERT_TRUE(t.contains(e.key)) << e.key;
    EXPECT_EQ(t.at(e.key), e) << e.key;
  }
}

TEST(WordsText, CommentsBlankLinesAndLinesWithoutEqualsAddNothing) {
  EXPECT_TRUE(Read("# note=not an entry|||注释\n\n\r\njust text\n#=x|||y\n").empty());
}

// A value without a Chinese part keeps its English and does not stop the lines after it.
TEST(WordsText, AValueWithoutSeparatorKeepsLoadingTheRest) {
  const Table t = Read("only=English only\nafter=A|||后");
  EXPECT_EQ(t.at("only"), (WordPair{"only", "English only", ""}));
  EXPECT_EQ(t.at("after").zh, "后");
}

// A repeated key keeps the last wording, and reading into a filled table replaces entries.
TEST(WordsText, LaterEntriesReplaceEarlierOnes) {
  Table t = Read("k=one|||一\nk=two|||二\nkeep=x|||叉");
  EXPECT_EQ(t.at("k").en, "two");
  AddWords("k=three|||三", t);
  EXPECT_EQ(t.at("k").zh, "三");
  EXPECT_EQ(t.at("keep").en, "x");
}

}  // namespace
}  // namespace mossbay
