/*
 * Checks the text codec the record's numbers are stored in: Base64 grouping and padding over its
 * own ordering of the 64 characters. The tests first fix the alphabet and the output's shape, then
 * the round trip, and last how decoding ends on input that is cut short or foreign.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "record/VTCodec.h"

// 64 characters, no two alike, all from a set of 64 (62 letters and digits, plus '+' and '/'):
// together these prove a permutation.
TEST(Codec, AlphabetIsAPermutationOfTheBase64Set) {
  const std::string alphabet = kVTCodecAlphabet;
  ASSERT_EQ(alphabet.size(), 64u);
  const std::set<char> chars(alphabet.begin(), alphabet.end());
  EXPECT_EQ(chars.size(), 64u);
  for (char c : alphabet) {
    EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') << c;
  }
}

// "1234" is one full group of 4 characters plus one spare byte, which takes 2 more and "==": 6 + 2
// = 8 characters.
TEST(Codec, PaddingFollowsTheRemainder) {
  struct Case {
    std::string input;
    size_t alphabetChars;
    std::string padding;
  } cases[] = {{"", 0, ""}, {"1", 2, "=="}, {"12", 3, "="}, {"123", 4, ""}, {"1234", 6, "=="}, {"-300", 6, "=="}};
  for (const Case& c : cases) {
    const std::string encoded = vtEncodeData(c.input.data(), static_cast<int>(c.input.size()));
    ASSERT_EQ(encoded.size(), c.alphabetChars + c.padding.size()) << c.input;
    EXPECT_EQ(encoded.substr(c.alphabetChars), c.padding) << c.input;
    EXPECT_EQ(encoded.find('='), c.padding.empty() ? std::string::npos : c.alphabetChars) << c.input;
  }
}

TEST(Codec, FirstGroupUsesTheSystemAlphabet) {
  // "Man" is 0x4D 0x61 0x6E: indices 19, 22, 5, 46.
  const std::string encoded = vtEncodeData("Man", 3);
  const std::string expected = {kVTCodecAlphabet[19], kVTCodecAlphabet[22], kVTCodecAlphabet[5], kVTCodecAlphabet[46]};
  EXPECT_EQ(encoded, expected);
}

TEST(Codec, RoundTripsEveryLengthAndByteValue) {
  std::string input;
  // At each check the input is exactly length bytes long. The factor 37 is odd, so any 256
  // consecutive lengths append every byte value once, zero included.
  for (int length = 0; length <= 300; ++length) {
    const std::string encoded = vtEncodeData(input.data(), static_cast<int>(input.size()));
    EXPECT_EQ(vtDecodeData(encoded), input) << "length " << length;
    input += static_cast<char>((length * 37 + 11) & 0xFF);
  }
}

TEST(Codec, EncodesOnlyTheGivenLength) {
  EXPECT_EQ(vtDecodeData(vtEncodeData("123456", 2)), "12");
  EXPECT_EQ(vtEncodeData("abc", 0), "");
  EXPECT_EQ(vtEncodeData(nullptr, 5), "");
}

TEST(Codec, DecodingStopsAtPaddingOrAForeignCharacter) {
  const std::string one = vtEncodeData("7", 1);      // "xy=="
  const std::string four = vtEncodeData("4242", 4);  // six characters and "=="
  EXPECT_EQ(vtDecodeData(one + four), "7");          // stops at the first '=' though more follows
  // The first four characters give "424"; the '*' ends decoding, so the valid text after it adds
  // nothing.
  EXPECT_EQ(vtDecodeData(four.substr(0, 4) + "*" + four), "424");
  EXPECT_EQ(vtDecodeData(""), "");
  EXPECT_EQ(vtDecodeData(static_cast<const char*>(nullptr)), "");
  // An unfinished group of k characters gives k - 1 bytes; a single character gives none.
  EXPECT_EQ(vtDecodeData(four.substr(0, 1)), "");
  // 5 characters are a full group (3 bytes) and a single one that adds none; 6 give 3 + 1 bytes,
  // and 7 give 3 + 2.
  EXPECT_EQ(vtDecodeData(four.substr(0, 5)).size(), 3u);
  EXPECT_EQ(vtDecodeData(four.substr(0, 6)), "4242");
  const std::string five = vtEncodeData("42424", 5);  // seven characters and "="
  EXPECT_EQ(vtDecodeData(five.substr(0, 7)), "42424");
}

TEST(Codec, IntToStrIsPrintfDecimal) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, "0"}, {-5, "-5"}, {300, "300"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(vtIntToStr(c.n), c.text);
}

// The nine-byte text is three characters of three bytes each; null counts as empty.
TEST(Codec, StrLenCountsUtf8Characters) {
  const struct {
    const char* text;
    int length;
  } cases[] = {{"", 0}, {"abc", 3}, {"\xE8\xAF\xB7\xE8\xBE\x93\xE5\x85\xA5", 3}, {"a\xC3\xA9z", 3}, {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(getStrLen(c.text), c.length) << (c.text ? c.text : "null");
}
