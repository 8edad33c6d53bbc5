// Windows-1252, the byte form of tables, GEDCOM "ANSI" files, web pages and RTF escapes.
#pragma once
#include <QByteArray>
#include <QString>

namespace kf {

// Decodes every byte; the five bytes that Windows-1252 leaves undefined map to U+0081 and its
// neighbours, so that any byte string survives a round trip.
QString DecodeCp1252(const QByteArray& bytes);
QString DecodeCp1252(const char* data, int size);

// Encodes text; a character that Windows-1252 cannot hold becomes "?" and is reported in
// `unmappable` (each such character once, in order of appearance) when it is given.
QByteArray EncodeCp1252(const QString& text, QString* unmappable = nullptr);

// True when every character of the text has a Windows-1252 byte.
bool FitsCp1252(const QString& text);

// The byte of one character, or -1 when it has none.
int Cp1252ByteOf(char16_t ch);

}  // namespace kf
