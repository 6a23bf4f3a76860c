#include "src/bridge/math/qz_utils_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace mossbay {
namespace {

using engine::Vec2;
using engine::Vec3;

// The bracketed comma form the device side answers with; fields that do not parse are 0.
TEST(QZUtilsParseTest, PositionString) {
  struct Case {
    std::string text;
    Vec2 expected;
  };
  for (const Case& c : {
           Case{"(320,50)", {320, 50}},
           Case{"(320, 50)", {320, 50}},
           Case{"(1.5,-2.25)", {1.5f, -2.25f}},
           Case{"(1e2,+3)", {100, 3}},
           Case{"320,50", {20, 5}},  // the first and last characters are dropped unseen
           Case{"(a,50)", {0, 50}},
           Case{"(1,2,3)", {1, 0}},
           Case{"(1,)", {1, 0}},
           Case{"(1,", {1, 0}},  // ends at the comma
           Case{"(320)", {0, 0}},
           Case{",5)", {0, 0}},
           Case{"", {0, 0}},
       }) {
    EXPECT_EQ(QZUtils::ParsePositionString(c.text), c.expected) << c.text;
  }
}

// The engine's vector printouts, "(x, y)" and "(x, y, z)".
TEST(QZUtilsParseTest, VectorPrintouts) {
  struct Case2 {
    std::string text;
    Vec2 expected;
  };
  for (const Case2& c : {Case2{"(1.0, 2.0)", {1, 2}}, Case2{"(-1.5, 0.25)", {-1.5f, 0.25f}},
                         Case2{"(x, 2.0)", {0, 2}}, Case2{"(1.0)", {0, 0}}, Case2{"(3,", {3, 0}},
                         Case2{"", {0, 0}}}) {
    EXPECT_EQ(QZUtils::ParseVector2String(c.text), c.expected) << c.text;
  }
  struct Case3 {
    std::string text;
    Vec3 expected;
  };
  for (const Case3& c :
       {Case3{"(1.0, 2.0, 3.0)", {1, 2, 3}}, Case3{"(1, 2, 3)", {1, 2, 3}},
        Case3{"(-0.5, 1e3, 7.25)", {-0.5f, 1000, 7.25f}},
        Case3{"(1,2,3)", {1, 0, 0}},  // commas without the printout's spaces
        Case3{"(1.0, 2.0)", {1, 0, 0}}, Case3{"(", {0, 0, 0}}, Case3{"", {0, 0, 0}}}) {
    EXPECT_EQ(QZUtils::ParseVector3String(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace mossbay
