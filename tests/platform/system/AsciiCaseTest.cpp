#include <gtest/gtest.h>

#include "platform/system/AsciiCase.h"

using namespace kf;

TEST(AsciiCase, OnlyTheLettersAToZChangeCase) {
  struct Case {
    const char16_t* text;
    const char16_t* upper;
    const char16_t* lower;
  } cases[] = {
      {u"", u"", u""},
      {u"abc xyz", u"ABC XYZ", u"abc xyz"},
      {u"ABC XYZ", u"ABC XYZ", u"abc xyz"},
      {u"de La Tour-d'Auvergne", u"DE LA TOUR-D'AUVERGNE", u"de la tour-d'auvergne"},
      // The neighbours of the ranges: @ [ ` { stay.
      {u"@AZ[`az{", u"@AZ[`AZ{", u"@az[`az{"},
      // Accented and other letters outside ASCII stay as they are, in both directions.
      {u"éÉàÀçÇøØßÿŸ", u"éÉàÀçÇøØßÿŸ", u"éÉàÀçÇøØßÿŸ"},
      {u"Hélène Bérard", u"HéLèNE BéRARD", u"hélène bérard"},
      // Digits, signs, blanks and control characters stay.
      {u"1 jan 1850\t\r\n", u"1 JAN 1850\t\r\n", u"1 jan 1850\t\r\n"},
      // The full-width and Greek letters are no ASCII letters.
      {u"ａｂΑα", u"ａｂΑα", u"ａｂΑα"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(AsciiUpper(text), QString::fromUtf16(c.upper)) << text.toStdString();
    EXPECT_EQ(AsciiLower(text), QString::fromUtf16(c.lower)) << text.toStdString();
  }
}

TEST(AsciiCase, OneCharacterAsTextUnitOrByte) {
  static_assert(AsciiUpper(u'a') == u'A' && AsciiUpper(u'z') == u'Z');
  static_assert(AsciiUpper(u'A') == u'A' && AsciiUpper(u'`') == u'`' && AsciiUpper(u'{') == u'{');
  static_assert(AsciiUpper(u'é') == u'é');
  static_assert(AsciiUpper('m') == 'M' && AsciiUpper('M') == 'M' && AsciiUpper('5') == '5');
  // A byte of Windows-1252 above 127 (é is 0xE9) stays.
  EXPECT_EQ(AsciiUpper(char(0xE9)), char(0xE9));
  for (int b = 0; b < 256; ++b) {
    const char c = char(b);
    const char expected = b >= 'a' && b <= 'z' ? char(b - 32) : c;
    EXPECT_EQ(AsciiUpper(c), expected) << b;
    EXPECT_EQ(AsciiUpper(char16_t(b)), char16_t(uchar(expected))) << b;
  }
}

// The letter test of names and of RTF control words: the edges of both ranges, the accented letters
// and the bytes above 127 that a signed char carries are no ASCII letters.
TEST(AsciiCase, OnlyAToZAndaTozAreAsciiLetters) {
  for (char16_t c : {u'A', u'M', u'Z', u'a', u'm', u'z'}) {
    EXPECT_TRUE(IsAsciiLetter(c)) << int(c);
    EXPECT_EQ(AsciiLower(AsciiUpper(c)), c >= u'a' ? c : char16_t(c + 32)) << int(c);
  }
  for (char16_t c : {u'@', u'[', u'`', u'{', u'0', u' ', u'é', u'É', u'ß', u'Α', u'ａ'}) {
    EXPECT_FALSE(IsAsciiLetter(c)) << int(c);
    EXPECT_EQ(AsciiLower(c), c) << int(c);
  }
  EXPECT_FALSE(IsAsciiLetter(char(0xE9)));
  EXPECT_FALSE(IsAsciiLetter(char(0xC1)));  // 0xC1 - 0x80 is 'A'
  EXPECT_TRUE(IsAsciiLetter('q'));
}
