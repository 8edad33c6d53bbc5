// Case changes of the letters A to Z and a to z only: every other character (accented letters,
// digits, signs) stays as it is, as the tables, the GEDCOM files and the searches spell them.
#pragma once
#include <QString>

namespace kf {

// a to z become A to Z.
QString AsciiUpper(QString text);
// A to Z become a to z.
QString AsciiLower(QString text);

// One character: a to z become A to Z, anything else is given back.
constexpr char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
// One character: A to Z become a to z, anything else is given back.
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// True for A to Z and a to z only.
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace kf
