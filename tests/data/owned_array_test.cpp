#include "data/owned_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(OwnedArray, RefusesCountsWhoseSizeCannotBeHeld) {
  EXPECT_EQ(allocate_array<double>(-1), nullptr);
  EXPECT_EQ(allocate_array<double>(std::numeric_limits<int64_t>::max()), nullptr);  // 8 bytes each overflow
  EXPECT_EQ(allocate_array<int[6]>(std::numeric_limits<int64_t>::max() / 8), nullptr);
  // An empty array is still a success, told apart from a failure.
  EXPECT_NE(allocate_array<float>(0), nullptr);
  EXPECT_NE(allocate_block(0), nullptr);
}

TEST(OwnedArray, ZeroedArraysAndTheHandOverToARecord) {
  owned_array<int> a = allocate_array<int>(1000, true);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a[i], 0) << i;
  // The record takes the array; the handle lets go of it and frees nothing.
  int* record = a.release();
  EXPECT_EQ(a, nullptr);
  record[999] = 7;
  free_array(record);
  EXPECT_EQ(record, nullptr);
}

}  // namespace
