/*
 * Derives the file names of a database from its folder and name, and creates those files by
 * copying templates. Two lists matched by position drive the work: one gives the template, the
 * other the ending of its copy. A text typed by a user goes through NormalizeDatabaseName first,
 * which tidies but does not validate; CreateDatabaseFiles then checks the name with
 * IsUsableDatabaseName before it looks at the disk.
 */
#include "kinfolio/app/common/DatabaseFiles.h"

#include <QFile>

#include "platform/system/AsciiCase.h"
#include "platform/system/FileOps.h"

namespace kf {
namespace {

// An empty folder stays empty (the current folder), never the file-system root.
QString WithSlash(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

constexpr int kMaxNameCharacters = 999;
constexpr int kMaxFileNameBytes = 255;

}  // namespace

// Entry i here becomes entry i of TemplateDestinations, so a template added, removed or moved in
// one list needs the same change in the other. Otherwise a persons template could be copied to a
// families file.
const QStringList& TableTemplates() {
  static const QStringList names{
      QStringLiteral("KFO.ref"),         QStringLiteral("FAMILIES_DB.ref"), QStringLiteral("FAMILIES_PX.ref"),
      QStringLiteral("FAMILIES_MB.ref"), QStringLiteral("PERSONS_DB.ref"),  QStringLiteral("PERSONS_PX.ref"),
      QStringLiteral("PERSONS_MB.ref"),  QStringLiteral("EVENTS_DB.ref"),   QStringLiteral("EVENTS_MB.ref"),
      QStringLiteral("MULTIMED_DB.ref"), QStringLiteral("SOURCE_DB.ref"),   QStringLiteral("SOURCE_MB.ref"),
      QStringLiteral("SOURCE_PX.ref"),   QStringLiteral("REPOSIT_DB.ref"),  QStringLiteral("REPOSIT_PX.ref")};
  return names;
}

const QStringList& TemplateDestinations() {
  static const QStringList ends{
      QStringLiteral(".kfo"),  QStringLiteral("_F.db"), QStringLiteral("_F.px"), QStringLiteral("_F.mb"),
      QStringLiteral("_P.db"), QStringLiteral("_P.px"), QStringLiteral("_P.mb"), QStringLiteral("_E.db"),
      QStringLiteral("_E.mb"), QStringLiteral("_M.db"), QStringLiteral("_S.db"), QStringLiteral("_S.mb"),
      QStringLiteral("_S.px"), QStringLiteral("_R.db"), QStringLiteral("_R.px")};
  return ends;
}

// Only builds names and does not look at the disk. The descriptor must stay the first ending:
// folder "/data" and name "Smith" give "/data/Smith.kfo" from entry 0 and "/data/Smith_F.db" from
// entry 1.
DatabaseFileSet MakeDatabaseFileSet(const QString& folder, const QString& name) {
  const QString base = WithSlash(folder) + name;
  DatabaseFileSet set;
  const QStringList& ends = TemplateDestinations();
  set.descriptor = base + ends[0];
  for (int i = 1; i < ends.size(); ++i) set.tableFiles.append(base + ends[i]);
  for (const char* t : {"_F.db", "_P.db", "_E.db", "_M.db", "_S.db", "_R.db"})
    set.tableNames.append(name + QLatin1String(t));
  return set;
}

bool DatabaseNameStartsWithLetter(const QString& text) {
  return !text.isEmpty() && IsAsciiLetter(text.at(0).unicode());
}

// "Trees\Ann-Lee 2" becomes "Ann_Lee_2". Without a separator `cut` stays -1 and the whole text is
// kept; a text that ends with a separator gives an empty name, which IsUsableDatabaseName refuses.
QString NormalizeDatabaseName(const QString& text) {
  qsizetype cut = -1;
  for (qsizetype i = text.size() - 1; i >= 0 && cut < 0; --i)
    if (text.at(i) == QLatin1Char('/') || text.at(i) == QLatin1Char('\\')) cut = i;
  QString name = text.mid(cut + 1).left(kMaxNameCharacters);
  for (QChar& c : name)
    if (c == QLatin1Char(' ') || c == QLatin1Char('-')) c = QLatin1Char('_');
  return name;
}

bool IsUsableDatabaseName(const QString& name, QString* why) {
  // Stores the reason only if the caller asked for one; on success `why` keeps its old content.
  auto no = [&](const char* reason) {
    if (why) *why = QString::fromLatin1(reason);
    return false;
  };
  if (name.isEmpty()) return no("the name is empty");
  if (name == QLatin1String(".") || name == QLatin1String("..")) return no("the name is a folder reference");
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return no("the name holds a folder separator");
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
      return no("the name holds a control character");
  }
  if (!DatabaseNameStartsWithLetter(name)) return no("the name does not begin with a letter");
  // The ending takes 13 bytes, which leaves 242 for the name. Encoded bytes are counted, so
  // accented letters use up more than one each in UTF-8.
  if (QFile::encodeName(name + QStringLiteral("_AutoSave.zip")).size() > kMaxFileNameBytes)
    return no("the name is too long for a file name");
  return true;
}

CreateResult CreateDatabaseFiles(const QString& programDir, const QString& folder, const QString& name,
                                 DatabaseFileSet& files) {
  // Filled before any check, so the caller has the file names even when the creation is refused.
  files = MakeDatabaseFileSet(folder, name);
  if (!IsUsableDatabaseName(name)) return {CreateFailure::BadName, name};
  // The descriptor goes first and the tables follow in list order, so that targets[i] is the copy
  // of sources[i] in the loop below.
  QStringList sources, targets{files.descriptor};
  targets += files.tableFiles;
  for (const QString& t : TableTemplates()) sources.append(WithSlash(programDir) + t);
  // Everything is checked before the first copy, so that a refusal changes nothing.
  for (const QString& s : sources)
    if (!FileExists(s)) return {CreateFailure::TemplateMissing, s};
  for (const QString& t : targets)
    if (PathExists(t)) return {CreateFailure::TargetExists, t};
  QStringList made;
  for (int i = 0; i < sources.size(); ++i) {
    if (!CopyFileNoOverwrite(sources[i], targets[i])) {
      // A target that appeared meanwhile is someone else's: only this call's copies go.
      for (const QString& m : made) RemoveFile(m);
      // Looking at the target again tells a name taken since the check from a copy that failed for
      // another reason.
      return {PathExists(targets[i]) ? CreateFailure::TargetExists : CreateFailure::CopyFailed, targets[i]};
    }
    made.append(targets[i]);
  }
  return {};
}

}  // namespace kf
