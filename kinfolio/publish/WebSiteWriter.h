// The pages of the static web site, built from rows without any window or file: the 27 letter pages
// (the surnames by initial), the caption and home pages, and one page per surname.
//
// Pages are Windows-1252 bytes. Every value from the database is HTML-escaped (& < > " ' and control
// characters as entities, characters beyond Windows-1252 as "&#N;"), every link is the page's file
// name encoded by LinkTarget, and every page declares its character set after its <HEAD>. Every
// element is closed inside the one that holds it (a parser reports no nesting error).
// Values without special characters give exactly the fixed-width rows of the page layouts.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kf::publish {

// The charset declaration written after each <HEAD>.
inline constexpr char kCharsetMeta[] = "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=windows-1252'>";

// The run's language and its "List updated" stamp (the date and time of the run).
struct WebStamp {
  bool french = false;
  QString date;  // short date format
  QString time;  // long time format
};

// The 27 letter pages: 0 to 25 for A to Z, 26 for the Others page.
inline constexpr int kOthersPage = 26;
inline constexpr int kLetterPageCount = 27;

// Which letter page lists a surname: A to Y by the first character; Z for "Z" <= s < "ZZZ"; every
// other surname (lower case, accented, digits, signs, "ZZZ" and above) on the Others page. Ordinal
// comparison, so "É" and "de la Tour" go to Others.
int LetterPageOf(const QString& surname);
// "Lettera.htm" ... "Letterz.htm", "Others.htm".
QString LetterPageFileName(int page);

// One count per letter page and the total of surname rows written.
struct SurnameLetterCounts {
  std::array<int, kLetterPageCount> page{};
  int total = 0;
};

// The surname with the nine characters \ / : * ? " < > |, every control character and the
// bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) left out, followed by
// ".htm"; a surname that keeps nothing gives "_.htm".
QString SurnameFileName(const QString& surname);

// The file names of one run: each distinct surname gets its SurnameFileName, unless that name (in any
// letter case) is a page of the site or already taken, in which case "_2", "_3"... goes before ".htm".
class SurnameFileNames {
 public:
  SurnameFileNames();
  // The surname's page name, given on first request and the same on every later one.
  QString FileNameOf(const QString& surname);
  // Every page name of the site that no surname may take (templates and generated pages).
  static const QStringList& ReservedNames();

 private:
  QHash<QString, QString> given_;
  QSet<QString> taken_;  // lower case
};

// Escapes a value for HTML text and attributes, as Windows-1252 bytes.
QByteArray HtmlText(const QString& text);
// A file name as a link: its UTF-8 bytes (the bytes of the name on disk), every one other than
// A-Z a-z 0-9 - . _ ~ percent-encoded.
QByteArray LinkTarget(const QString& fileName);

// The head that begins all 27 letter pages.
QByteArray LetterPageHead(const WebStamp& stamp);
// One row of a letter page (104 bytes when nothing needs escaping): a link to the surname's page.
// On the Others page the shown name has "<" and ">" replaced by "_".
QByteArray LetterRow(const QString& surname, const QString& fileName, bool othersPage);
inline constexpr char kLetterPageEnd[] = "</TABLE></CENTER></BODY></HTML>";

// The page that lists the persons without a surname, and the entry that links to it from the top of the
// Others page ("(no surname)", "(sans nom de famille)"): no person of a site is left on no page.
inline constexpr char kNoSurnameFileName[] = "NoSurname.htm";
QString NoSurnameEntry(bool french);

// The 27 letter pages of a run from the surnames in the order of the persons query: every distinct
// surname (exact equality, over the whole list) gets one row on its page; when any surname is empty,
// the Others page opens with the entry of the persons without a surname, which no count includes.
struct LetterPages {
  std::array<QByteArray, kLetterPageCount> page;
  SurnameLetterCounts counts;
  bool noSurnameEntry = false;  // the Others page links to kNoSurnameFileName
};
LetterPages LetterPage(const QStringList& surnames, SurnameFileNames& names, const WebStamp& stamp);

// "tesk98.htm": the caption frame with the database name in capitals (a to z only).
QByteArray CaptionPage(bool french, const QString& displayName);
// "tesk99.htm": the home page with the numbers of persons, families and distinct surnames.
QByteArray HomePage(bool french, qint64 persons, qint64 families, qint64 surnames);

// A person row of a surname page.
struct SurnamePerson {
  QString surname, given, sex, birthDate, birthPlace, deathDate, deathPlace;
};
// The head of every surname page (English in both languages).
QByteArray SurnamePageHead(const WebStamp& stamp);
// One person row: 688 bytes when nothing needs escaping.
QByteArray SurnameRow(const SurnamePerson& person);
// The same row appended to `out`.
void AppendSurnameRow(QByteArray& out, const SurnamePerson& person);
inline constexpr char kSurnamePageEnd[] =
    "</TABLE><BR><CENTER><IMG SRC='_www1.gif' BORDER='0' ALT='Web site made with Kinfolio'></CENTER><BR></CENTER>"
    "</BODY></HTML>";
// A whole surname page: head, the rows, the closing text.
QByteArray SurnamePage(const WebStamp& stamp, const std::vector<SurnamePerson>& persons);

}  // namespace kf::publish
