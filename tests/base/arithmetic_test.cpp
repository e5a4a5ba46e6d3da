#include "base/arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rq {
namespace {

TEST(Arithmetic, FloatsTruncateAndSaturate) {
  const struct {
    f64 value;
    i32 asSigned;
    u32 asUnsigned;
  } cases[] = {{2.9, 2, 2},
               {-2.9, -2, 0},
               {-0.5, 0, 0},
               {2147483648.0, INT32_MAX, 2147483648},
               {1e30, INT32_MAX, UINT32_MAX},
               {-INFINITY, INT32_MIN, 0},
               {NAN, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SaturateCast<i32>(c.value), c.asSigned) << c.value;
    EXPECT_EQ(SaturateCast<i32>(static_cast<f32>(c.value)), c.asSigned) << c.value;
    EXPECT_EQ(SaturateCast<u32>(c.value), c.asUnsigned) << c.value;
  }
}

TEST(Arithmetic, IntegersSaturateAcrossSignedness) {
  EXPECT_EQ(SaturateCast<u8>(-1), 0);
  EXPECT_EQ(SaturateCast<u8>(256), 255);
  EXPECT_EQ(SaturateCast<i16>(UINT32_MAX), INT16_MAX);
}

TEST(Arithmetic, DivisionNeverTraps) {
  EXPECT_EQ(DivideOrZero(-7, 2), -3);
  EXPECT_EQ(DivideOrZero(7, 0), 0);
  EXPECT_EQ(DivideOrZero(INT32_MIN, -1), INT32_MIN);
}

}  // namespace
}  // namespace rq
