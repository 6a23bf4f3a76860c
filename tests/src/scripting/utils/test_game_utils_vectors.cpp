/*
 * Checks component-wise multiply and divide, setting of single components, and three ways of
 * scaling a vector by a divisor drawn from its selected components. Each table row holds a call as
 * a closure with its wanted vector, and one loop runs them all. A zero divisor or an empty
 * selection must leave the values as they were, never yield infinity or NaN.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/scripting/utils/game_utils_vectors.h"

namespace {

namespace G = mossbay::GameUtils;
using engine::Vec4;

// Each helper against worked examples, including the guarded zero divisors.
TEST(GameUtilsVectors, Arithmetic) {
  using P = G::PointType;
  // The default selection is x and y, as the "trim1 sum" row shows: its divisor 4 is 2 + 2,
  // without the 5 in z.
  const G::TrimSelection xy{};
  const G::TrimSelection xyzw{true, true, true, true};
  const G::TrimSelection none{false, false, false, false};
  struct Case {
    const char* what;
    std::function<Vec4()> run;
    Vec4 want;
  };
  const Case cases[] = {
      {"mul",
       [] {
         return G::VectorMulVector1st({1, 2, 3, 4}, {2, 3, 4, 5});
       },
       {2, 6, 12, 20}},
      {"div by zero as by one",
       [] {
         // Component by component: 4/2 = 2, 6 stays 6 over zero, 8/4 = 2, 1 stays 1 over zero.
         return G::VectorDivVector1st({4, 6, 8, 1}, {2, 0, 4, 0});
       },
       {2, 6, 2, 1}},
      {"set y",
       [] {
         return G::OnlySetVectorOne(9, {1, 2, 3, 4}, P::y);
       },
       {1, 9, 3, 4}},
      {"set w",
       [] {
         return G::OnlySetVectorOne(9, {1, 2, 3, 4}, P::w);
       },
       {1, 2, 3, 9}},
      {"set out of range",
       [] {
         return G::OnlySetVectorOne(9, {1, 2, 3, 4}, P{4});
       },
       {1, 2, 3, 4}},
      {"set negative",
       [] {
         return G::OnlySetVectorOne(9, {1, 2, 3, 4}, P{-2});
       },
       {1, 2, 3, 4}},
      {"set xy",
       [] {
         return G::OnlySetVectorXY(7, 8, {1, 2, 3, 4});
       },
       {7, 8, 3, 4}},
      {"trim1 sum",
       [&] {
         // The selection decides the divisor, but all four components are divided by it: z is not
         // selected, yet 5/4 = 1.25.
         return G::VectorTrim1({2, 2, 5, 0}, xy);
       },
       {0.5f, 0.5f, 1.25f, 0}},
      {"trim1 zero sum",
       [&] {
         return G::VectorTrim1({2, -2, 5, 0}, xy);
       },
       {2, -2, 5, 0}},
      {"trim1 nothing selected",
       [&] {
         return G::VectorTrim1({2, 3, 5, 0}, none);
       },
       {2, 3, 5, 0}},
      {"trim2 smallest",
       [&] {
         // Sizes are compared without their sign: of -4 and 2 the smallest magnitude is 2, so x
         // becomes -2 and keeps its sign.
         return G::VectorTrim2({-4, 2, 8, 1}, xy);
       },
       {-2, 1, 4, 0.5f}},
      {"trim3 largest",
       [&] {
         return G::VectorTrim3({-4, 2, 8, 1}, xy);
       },
       {-1, 0.5f, 2, 0.25f}},
      {"trim3 all",
       [&] {
         return G::VectorTrim3({-4, 2, 8, 1}, xyzw);
       },
       {-0.5f, 0.25f, 1, 0.125f}},
      {"trim2 nothing selected",
       [&] {
         return G::VectorTrim2({-4, 2, 8, 1}, none);
       },
       {-4, 2, 8, 1}},
      {"trim2 zero smallest",
       [&] {
         return G::VectorTrim2({0, 2, 8, 1}, xy);
       },
       {0, 2, 8, 1}},
      {"trim3 zero largest",
       [&] {
         return G::VectorTrim3({0, 0, 8, 1}, xy);
       },
       {0, 0, 8, 1}},
  };
  for (const Case& c : cases) {
    const Vec4 got = c.run();
    // Comparing per component lets a failure name both the row and the index that differs.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k], c.want[k]) << c.what << " [" << k << "]";
  }
  const engine::Vec3 m = G::LuaVector3MulVector3({1, 2, 3}, {4, 5, -6});
  EXPECT_EQ(m, engine::Vec3(4, 10, -18));
}

}  // namespace
