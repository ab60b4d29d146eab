/*
 * Checks the number holder that keeps the bitwise complement of its value in memory, while
 * arithmetic and reads work on the plain value.
 */
#include <gtest/gtest.h>

#include "record/EncryptData.h"

TEST(EncryptData, HoldsTheComplement) {
  // 300 is 0x0000012C, so the stored word is 0xFFFFFED3.
  EncryptData value(300);
  EXPECT_EQ(value.getStored(), ~300u);
  EXPECT_EQ(value.getValue(), 300u);
  EXPECT_EQ(static_cast<unsigned>(value), 300u);
  EXPECT_EQ(EncryptData().getStored(), 0xFFFFFFFFu);
  EXPECT_EQ(EncryptData().getValue(), 0u);
}

TEST(EncryptData, ArithmeticWrapsModulo2To32) {
  EncryptData value(300);
  value += 5u;
  EXPECT_EQ(value.getValue(), 305u);
  value -= 305u;
  EXPECT_EQ(value.getValue(), 0u);
  value -= 1u;
  EXPECT_EQ(value.getValue(), 4294967295u);
  value += 2u;
  EXPECT_EQ(value.getValue(), 1u);
}

TEST(EncryptData, CombinesWithAnotherHolderAndCopiesTheStoredWord) {
  EncryptData a(10), b(32);
  a += b;
  EXPECT_EQ(a.getValue(), 42u);
  a -= EncryptData(2);
  EXPECT_EQ(a.getValue(), 40u);
  const EncryptData copy = a;
  EXPECT_EQ(copy.getStored(), a.getStored());
  // A complement undoes itself, so both functions give the same result.
  EXPECT_EQ(encryptData(7u), decryptData(7u));
}
