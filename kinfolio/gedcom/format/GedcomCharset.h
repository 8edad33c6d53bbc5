// Character sets of GEDCOM files: detection, decoding (UTF-8, UTF-16, Windows-1252, ANSEL) and the
// fitting of decoded text into the Windows-1252 fields of the tables.
#pragma once
#include <QByteArray>
#include <QString>

namespace kf::gedcom {

// CodePage: another code page that the header names (Windows-1250, IBM PC, Macintosh...), decoded by
// its name (CodePageName).
enum class Charset { Utf8, Utf16LE, Utf16BE, Ansel, Cp1252, CodePage };

// The character set of a file: a byte order mark wins; else the header's "1 CHAR" line (UTF-8,
// UNICODE, ANSEL, a code page with the "2 VERS" line below it; anything else is read as
// Windows-1252); a file without that line is UTF-8 when its bytes are valid UTF-8, Windows-1252
// otherwise.
Charset DetectCharset(const QByteArray& bytes);
// The character set that a file's first bytes state (a byte order mark, or the header's "1 CHAR"
// line); false when they state none.
bool StatedCharset(const QByteArray& head, Charset* c);

// The name of the code page other than Windows-1252 that the header's "1 CHAR" line names, with its
// "2 VERS" line ("ANSI" and "1250" give "windows-1250", "IBMPC" gives "IBM437", "MACINTOSH" gives
// "macintosh"), when Qt can decode it and it writes ASCII as ASCII; empty otherwise.
QByteArray CodePageName(const QByteArray& bytes);

// The file as UTF-8 bytes: a UTF-8 file as it stands (shared when it has no byte order mark, which is
// dropped), any other character set decoded once.
QByteArray GedcomUtf8(const QByteArray& bytes, Charset c);

// ANSEL (ANSI Z39.47 with the GEDCOM additions) to Unicode, composed (NFC). A combining mark stands
// before its letter and may be stacked; "~N" and "~n" give Ñ and ñ.
QString DecodeAnsel(const QByteArray& bytes);

// Makes text storable in Windows-1252: the text is composed (NFC) first, then a character outside the
// code page becomes its letter without the accent when that fits (ỳ gives y, Ł gives L), a combining
// mark left without a letter to carry it is dropped, anything else becomes "?"; every replaced or
// dropped character adds 1 to *replaced. A zero character is dropped and counted as well.
QString FitCp1252(const QString& text, int* replaced);

}  // namespace kf::gedcom
