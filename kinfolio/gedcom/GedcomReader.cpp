/*
 * Turns the bytes of a GEDCOM file into database rows and words the messages shown for the import.
 * ReadGedcom detects the charset, refuses blank input and input without a GEDCOM record, and hands
 * the parsed line tree to an Importer, which fills the tables and the counters of one
 * ImportResult. The Importer walks the same record list once per table. Ids must be given out
 * first, because the passes resolve pointers through them, and families must come before persons
 * and events, which take husband and wife from what the family pass stored. The text functions at
 * the end work from the pass or the finished report alone.
 */
#include "kinfolio/gedcom/GedcomReader.h"

#include <QHash>
#include <QSet>

#include <array>

#include "kinfolio/gedcom/GedcomDocument.h"

namespace kf::gedcom {
namespace {

using db::Row;

// Events of an individual record, in the order they are tested.
constexpr std::array<QStringView, 38> kIndividualEventTags = {
    u"ADOP", u"BAPM", u"BIRT", u"BURI", u"CENS", u"CONF", u"CREM", u"DEAT", u"EVEN", u"FCOM",
    u"GRAD", u"NATU", u"OCCU", u"RELI", u"RESI", u"TITL", u"EMIG", u"IMMI", u"ENGA", u"MARB",
    u"MARC", u"MARL", u"MARS", u"PROB", u"PROP", u"RETI", u"WILL", u"CHR",  u"CHRA", u"BAPL",
    u"BARM", u"BASM", u"BLES", u"CONL", u"ENDL", u"ORDN", u"SLGC", u"SLGS"};

// Events of a family record. A tag that begins with DIV (DIVF) is a divorce.
constexpr std::array<QStringView, 8> kFamilyEventTags = {u"MARR", u"DIV",  u"ENGA", u"MARB",
                                                         u"MARC", u"MARL", u"MARS", u"SLGS"};

// The values before RecordTypeCount are the records that get an id and a row of their own, and
// they index the arrays of that size. NoteRecord, ObjeRecord and Other must stay behind it, since
// the test t < RecordTypeCount in collectRecords keeps them out of those arrays.
enum RecordType { Indi, Fam, Sour, Repo, RecordTypeCount, NoteRecord, ObjeRecord, Other };

RecordType TypeOf(QStringView tag) {
  if (tag == u"INDI") return Indi;
  if (tag == u"FAM") return Fam;
  if (tag == u"SOUR") return Sour;
  if (tag == u"REPO") return Repo;
  if (tag == u"NOTE") return NoteRecord;
  if (tag == u"OBJE") return ObjeRecord;
  return Other;
}

// All decimal digits of a cross-reference, as a whole number; 0 without digits or when too large.
int DigitsOf(QStringView xref) {
  // Digits are joined across other characters, so "@I12@" and "@F1A2@" both give 12. n is checked
  // after each digit and is at most 0x7FFFFFFF before the next multiplication, so the 64-bit value
  // cannot overflow: 2147483647 is accepted, 2147483648 gives 0.
  qint64 n = 0;
  bool any = false;
  for (QChar c : xref) {
    if (c.unicode() < u'0' || c.unicode() > u'9') continue;
    any = true;
    n = n * 10 + (c.unicode() - u'0');
    if (n > 0x7FFFFFFF) return 0;
  }
  return any ? int(n) : 0;
}

// Changes a to z only, so accented letters stay as they are: "12 jan 1900" becomes "12 JAN 1900".
// addEvent uses it for event dates; the dates on a person's own row keep the file's spelling.
QString UpperAsciiLetters(QString s) {
  for (QChar& c : s)
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - 32));
  return s;
}

bool IsIndividualEvent(QStringView tag) {
  for (QStringView t : kIndividualEventTags)
    if (t == tag) return true;
  return false;
}

// Returns an index into kFamilyEventTags, or -1 when the tag is no family event. The 1 is the
// position of DIV in that array and must move with it: DIVF gives 1 and is therefore stored as
// "DIV".
int FamilyEventKind(QStringView tag) {
  if (tag.startsWith(u"DIV")) return 1;
  for (size_t i = 0; i < kFamilyEventTags.size(); ++i)
    if (kFamilyEventTags[i] == tag) return int(i);
  return -1;
}

// Holds the state of one import. It keeps references to the document, the result and the progress
// callback, so all three must outlive it. run() is meant to be called once, because the passes
// append to the tables and maps without clearing them.
class Importer {
 public:
  Importer(const GedcomDocument& doc, ImportResult& result, const ImportProgress& progress)
      : doc_(doc), rep_(result.report), out_(result.tables), progress_(progress) {}

  void run() {
    collectRecords();
    familiesPass();
    personsPass();
    eventsPass();
    sourcesPass();
    repositoriesPass();
  }

 private:
  // A record that becomes a row. An id of 0 after collectRecords means that no number was left for
  // it, and the passes skip it.
  struct Record {
    int line;
    RecordType type;
    int id;  // 0 until assigned
  };

  // ----- records and ids -----

  void collectRecords() {
    // Sorts the level-0 lines: note and object records are remembered by cross-reference for later
    // lookup, while the four row types go to records_ in file order, which is also the order of
    // the rows.
    for (int line : doc_.records()) {
      // at() returns a value whose life this reference extends; its string views point into the
      // document's text.
      const GedcomLine& l = doc_.at(line);
      if (l.tag == u"TRLR") {
        rep_.trailerSeen = true;
        break;  // nothing after the trailer belongs to the file
      }
      if (l.xref.isEmpty()) continue;
      const RecordType t = TypeOf(l.tag);
      // Note and object records get no id, as their content is copied into the rows that point to
      // them. When a cross-reference occurs twice here, the last record replaces the earlier one.
      if (t == NoteRecord || t == ObjeRecord) {
        (t == NoteRecord ? noteRecords_ : objectRecords_).insert(l.xref.toString(), line);
      } else if (t < RecordTypeCount) {
        records_.append({line, t, 0});
      }
    }
    // The number of the cross-reference where it is free; the rest get the next free ids afterwards.
    std::array<QSet<int>, RecordTypeCount> taken;
    std::array<int, RecordTypeCount> highest{};
    QVector<int> later;
    for (int r = 0; r < records_.size(); ++r) {
      Record& rec = records_[r];
      const QString xref = doc_.at(rec.line).xref.toString();
      const int n = DigitsOf(xref);
      // Numbers are compared within one record type, so "@I5@" and "@F5@" both keep 5. A number of
      // 0, which also stands for no digits or too many, is never used as an id, because 0 means
      // "none" in the rows.
      if (n > 0 && !taken[rec.type].contains(n) && !ids_[rec.type].contains(xref)) {
        rec.id = n;
        taken[rec.type].insert(n);
        ids_[rec.type].insert(xref, n);
        highest[rec.type] = qMax(highest[rec.type], n);
      } else {
        later.append(r);
      }
    }
    // New ids start above the highest number kept, which is why this waits until the first loop
    // has seen all records. With persons "@I5@", "@X5@", "@ABC@" and "@I8@", the first and last
    // keep 5 and 8, then "@X5@" gets 9 and "@ABC@" gets 10, and recordsRenumbered grows by 2.
    for (int r : later) {
      Record& rec = records_[r];
      if (highest[rec.type] == 0x7FFFFFFF) continue;  // no id left: the record is passed over
      rec.id = ++highest[rec.type];
      const QString xref = doc_.at(rec.line).xref.toString();
      // Of two records of one type with the same cross-reference both get a row, but pointers keep
      // leading to the one that was entered first.
      if (!ids_[rec.type].contains(xref)) ids_[rec.type].insert(xref, rec.id);
      ++rep_.recordsRenumbered;
    }
  }

  // The id that a pointer line names in a record type; 0 (counted) when the file has no such record.
  int pointee(int line, RecordType type) {
    // The key is the whole value as written, with both "@" signs, just as the cross-references
    // were stored. A pointer to a record of another type is not found either: HUSB naming a family
    // counts as missing.
    const auto it = ids_[type].constFind(doc_.at(line).value.toString());
    if (it != ids_[type].constEnd()) return it.value();
    ++rep_.missingPointers;
    return 0;
  }

  // ----- values -----

  QVariant fit(LogicalTable table, int field, const QString& s) {
    if (s.isEmpty()) return {};
    QString v = FitCp1252(s, &rep_.charsReplaced);
    const db::FieldDef& f = TableLayout(table).fields[field];
    if (f.type == db::FieldType::Alpha && v.size() > f.size) {
      v.truncate(f.size);
      ++rep_.textsCut;
    }
    return v.isEmpty() ? QVariant() : QVariant(v);
  }

  // A one-line value with its continuation lines joined by blanks.
  QString oneLine(int line) const { return doc_.joined(line, false); }

  // A note: its text with line breaks, or the text of the note record it points to.
  QString noteText(int line) {
    // Only the value's form decides: a pointer that finds no note record gives an empty text and
    // is counted, so the "@...@" itself never ends up in a note.
    if (doc_.isPointer(line)) {
      const auto it = noteRecords_.constFind(doc_.at(line).value.toString());
      if (it != noteRecords_.constEnd()) return doc_.joined(it.value(), true);
      ++rep_.missingPointers;
      return {};
    }
    return doc_.joined(line, true);
  }

  // The callback may be empty. Passes send 0 when they start and then the number of rows made so
  // far.
  void report(ImportPass pass, int count) {
    if (progress_) progress_(pass, count);
  }

  // The named fields start as a 64-bit 0, so an id that is not filled in later is stored as the
  // number 0 and not as a null.
  Row newRow(int fields, std::initializer_list<int> numberFields) {
    Row row(fields);
    for (int f : numberFields) row[f] = qint64(0);
    return row;
  }

  // ----- families -----

  void familiesPass() {
    report(ImportPass::Families, 0);
    for (const Record& rec : records_) {
      if (rec.type != Fam || rec.id == 0) continue;
      qint64 husband = 0, wife = 0;
      QString note;
      bool haveHusband = false, haveWife = false;
      // The first HUSB and the first WIFE count, even when their pointer finds nothing: the
      // partner then stays 0 and a second line is not tried. For NOTE it is the other way round,
      // and the last one wins.
      doc_.forEachChild(rec.line, [&](int c) {
        const QStringView tag = doc_.at(c).tag;
        if (tag == u"HUSB" && !haveHusband) {
          husband = pointee(c, Indi);
          haveHusband = true;
        } else if (tag == u"WIFE" && !haveWife) {
          wife = pointee(c, Indi);
          haveWife = true;
        } else if (tag == u"NOTE") {
          note = noteText(c);
        }
      });
      Row row = newRow(ff::Count, {});
      row[ff::Family_id] = qint64(rec.id);
      row[ff::Husband_id] = husband;
      row[ff::Wife_id] = wife;
      row[ff::Note] = fit(LogicalTable::Families, ff::Note, note);
      out_.families.append(row);
      // Kept for personsPass, which looks up a child's parents here, and for eventsPass, which
      // needs both partners of a family event.
      parents_.insert(rec.id, {husband, wife});
      report(ImportPass::Families, int(out_.families.size()));
    }
    // One more row with the id 0 closes the table; 0 is also what a person without a family
    // carries in Famc. It is included in the count, so a file with two FAM records reports 3
    // families. The matching entry in parents_ gives such persons 0 for father and mother.
    Row empty = newRow(ff::Count, {ff::Family_id, ff::Husband_id, ff::Wife_id});
    out_.families.append(empty);
    parents_.insert(0, {0, 0});
    rep_.families = int(out_.families.size());
    report(ImportPass::Families, rep_.families);
  }

  // ----- persons and their multimedia objects -----

  // Form, file name, title and note of an object structure (or of the object record it points to).
  Row objectRow(int line, qint64 personId) {
    Row row = newRow(mf::Count, {mf::Person_id});
    row[mf::Person_id] = personId;
    // body is the line whose children are read: the structure itself, or the record that it points
    // to. If that record is absent, the row is still returned, with nothing but the person's id
    // filled in.
    int body = line;
    if (doc_.isPointer(line)) {
      const auto it = objectRecords_.constFind(doc_.at(line).value.toString());
      if (it == objectRecords_.constEnd()) {
        ++rep_.missingPointers;
        return row;
      }
      body = it.value();
    }
    QString form, file, title, note;
    doc_.forEachChild(body, [&](int c) {
      const QStringView tag = doc_.at(c).tag;
      if (tag == u"FORM") form = oneLine(c);
      else if (tag == u"TITL") title = oneLine(c);
      else if (tag == u"NOTE") note = noteText(c);
      else if (tag == u"FILE") {
        file = oneLine(c);
        // Files written as "2 FILE" with "3 FORM" and "3 TITL" below it.
        doc_.forEachChild(c, [&](int d) {
          if (doc_.at(d).tag == u"FORM") form = oneLine(d);
          else if (doc_.at(d).tag == u"TITL") title = oneLine(d);
        });
      }
    });
    row[mf::Form] = fit(LogicalTable::Multimedia, mf::Form, form);
    row[mf::File_name] = fit(LogicalTable::Multimedia, mf::File_name, file);
    row[mf::Title] = fit(LogicalTable::Multimedia, mf::Title, title);
    row[mf::Note] = fit(LogicalTable::Multimedia, mf::Note, note);
    return row;
  }

  void personsPass() {
    report(ImportPass::Persons, 0);
    constexpr LogicalTable P = LogicalTable::Persons;
    for (const Record& rec : records_) {
      if (rec.type != Indi || rec.id == 0) continue;
      // Texts are collected by field number and fitted together at the end, so a repeated tag
      // simply overwrites the earlier text, and a text that is replaced adds nothing to the
      // counters for cut texts and replaced characters.
      QString v[pf::Count];
      qint64 famc = 0;
      int lastObject = -1, lastLevel1 = -1;
      // Reads DATE and PLAC directly below a line into the two given fields; a field of -1 is not
      // wanted, as for the place of CHAN. A part that the line lacks leaves the field as an
      // earlier line of the same tag set it.
      auto dateAndPlace = [&](int line, int dateField, int placeField) {
        doc_.forEachChild(line, [&](int c) {
          if (doc_.at(c).tag == u"DATE" && dateField >= 0) v[dateField] = oneLine(c);
          else if (doc_.at(c).tag == u"PLAC" && placeField >= 0) v[placeField] = oneLine(c);
        });
      };
      doc_.forEachChild(rec.line, [&](int c) {
        lastLevel1 = c;
        const QStringView tag = doc_.at(c).tag;
        if (tag == u"NAME") {
          const QString name = oneLine(c);
          // "John /Smith/ Jr" gives the given name "John ", with its blank, and the surname
          // "Smith"; the text after the second slash is not taken over. Without a second slash the
          // surname runs to the end.
          const int s1 = int(name.indexOf(QLatin1Char('/')));
          v[pf::Given] = s1 < 0 ? name : name.left(s1);
          if (s1 < 0) {
            // An earlier NAME line may have set a surname, which must not be joined to the given
            // name of this one.
            v[pf::Surname].clear();
          } else {
            const int s2 = int(name.indexOf(QLatin1Char('/'), s1 + 1));
            v[pf::Surname] = s2 < 0 ? name.mid(s1 + 1) : name.mid(s1 + 1, s2 - s1 - 1);
          }
          doc_.forEachChild(c, [&](int d) {
            const QStringView t = doc_.at(d).tag;
            if (t == u"NPFX") v[pf::Prefix] = oneLine(d);
            else if (t == u"NSFX") v[pf::Suffix] = oneLine(d);
            else if (t == u"NICK") v[pf::Nickname] = oneLine(d);
          });
        } else if (tag == u"SEX") {
          v[pf::Sex] = oneLine(c);
        } else if (tag == u"BIRT") {
          dateAndPlace(c, pf::Birth_date, pf::Birth_place);
        } else if (tag == u"DEAT") {
          dateAndPlace(c, pf::Death_date, pf::Death_place);
        } else if (tag == u"BURI") {
          dateAndPlace(c, pf::Burial_date, pf::Burial_place);
        } else if (tag == u"RESI") {
          // The residence as the events pass reads its label: the line's value, else its TYPE.
          v[pf::Residence] = oneLine(c);
          if (v[pf::Residence].isEmpty()) {
            const int type = doc_.child(c, u"TYPE");
            if (type >= 0) v[pf::Residence] = oneLine(type);
          }
          dateAndPlace(c, pf::Resid_date, pf::Resid_place);
        } else if (tag == u"CHAN") {
          dateAndPlace(c, pf::Change_date, -1);
        } else if (tag == u"NOTE") {
          v[pf::Note] = noteText(c);
        } else if (tag == u"DSCR") {
          v[pf::Description] = oneLine(c);
        } else if (tag == u"AFN") {
          v[pf::Afn] = oneLine(c);
        } else if (tag == u"SSN") {
          v[pf::Ssn] = oneLine(c);
        } else if (tag == u"REFN") {
          v[pf::Reference] = oneLine(c);
        } else if (tag == u"SOUR") {
          // Only a pointer changes the field; source text written on the line itself is passed
          // over. The id is stored as text, and a pointer to an absent source empties the field
          // instead of writing "0".
          if (doc_.isPointer(c)) {
            const int s = pointee(c, Sour);
            v[pf::Source] = s ? QString::number(s) : QString();
          }
        } else if (tag == u"FAMC") {
          famc = pointee(c, Fam);
        } else if (tag == u"OBJE") {
          // The index is taken before the append and so is the position of the new row.
          lastObject = int(out_.multimedia.size());
          out_.multimedia.append(objectRow(c, rec.id));
        }
      });
      // An unknown sex is "?"; the field holds one character.
      if (v[pf::Sex].isEmpty() || v[pf::Sex] == u"U") v[pf::Sex] = QStringLiteral("?");

      // The number fields are preset to 0, and the loop writes only texts that are not empty, so
      // it cannot turn them into nulls. The ids are set after it.
      Row row = newRow(pf::Count, {pf::Person_id, pf::Famc, pf::Father_id, pf::Mother_id});
      for (int f = 0; f < pf::Count; ++f)
        if (!v[f].isEmpty()) row[f] = fit(P, f, v[f]);
      row[pf::Person_id] = qint64(rec.id);
      row[pf::Famc] = famc;
      // The parents come from the HUSB and WIFE lines of the family named by FAMC; CHIL lines are
      // not read. If family 3 has husband 7 and wife 8, a person with FAMC "@F3@" gets father 7
      // and mother 8.
      const auto par = parents_.value(int(famc), {0, 0});
      row[pf::Father_id] = par.first;
      row[pf::Mother_id] = par.second;
      // The object that closes the record also shows on the person's own row.
      if (lastObject >= 0 && lastLevel1 >= 0 && doc_.at(lastLevel1).tag == u"OBJE") {
        const Row& obj = out_.multimedia[lastObject];
        row[pf::Form_objet] = fit(P, pf::Form_objet, obj[mf::Form].toString());
        row[pf::File_objet] = fit(P, pf::File_objet, obj[mf::File_name].toString());
        row[pf::Title_objet] = fit(P, pf::Title_objet, obj[mf::Title].toString());
      }
      out_.persons.append(row);
      report(ImportPass::Persons, int(out_.persons.size()));
    }
    rep_.persons = int(out_.persons.size());
    rep_.multimedia = int(out_.multimedia.size());
  }

  // ----- events -----

  struct EventValues {
    QString date, place, note, source, libelle;
  };

  // DATE, PLAC, NOTE, SOUR and TYPE directly under an event line.
  void readEventDetails(int line, EventValues& e, QString* type) {
    doc_.forEachChild(line, [&](int c) {
      const QStringView tag = doc_.at(c).tag;
      if (tag == u"DATE") e.date = oneLine(c);
      else if (tag == u"PLAC") e.place = oneLine(c);
      else if (tag == u"NOTE") e.note = noteText(c);
      else if (tag == u"SOUR") {
        if (doc_.isPointer(c)) {
          const int s = pointee(c, Sour);
          e.source = s ? QString::number(s) : QString();
        }
      } else if (tag == u"TYPE" && type && type->isEmpty()) {
        *type = oneLine(c);
      }
    });
  }

  // person and spouse are ids, with 0 for none. tag is the text stored as the event's name, which
  // for families comes from kFamilyEventTags and not from the file.
  void addEvent(qint64 person, QStringView tag, const EventValues& e, qint64 spouse) {
    constexpr LogicalTable E = LogicalTable::Events;
    Row row = newRow(ef::Count, {ef::Person_id, ef::Spouse});
    row[ef::Person_id] = person;
    row[ef::Event] = fit(E, ef::Event, tag.toString());
    row[ef::Date_ev] = fit(E, ef::Date_ev, UpperAsciiLetters(e.date));
    row[ef::Place] = fit(E, ef::Place, e.place);
    row[ef::Note] = fit(E, ef::Note, e.note);
    row[ef::Source] = fit(E, ef::Source, e.source);
    row[ef::Spouse] = spouse;
    row[ef::Libelle] = fit(E, ef::Libelle, e.libelle);
    out_.events.append(row);
    report(ImportPass::Events, int(out_.events.size()));
  }

  void eventsPass() {
    report(ImportPass::Events, 0);
    for (const Record& rec : records_) {
      if (rec.id == 0) continue;
      // BIRT, DEAT, BURI and RESI get a row here although personsPass has also copied their date
      // and place to the person's row. This return leaves the lambda only, so the loop goes on
      // with the next child.
      if (rec.type == Indi) {
        doc_.forEachChild(rec.line, [&](int c) {
          const QStringView tag = doc_.at(c).tag;
          if (!IsIndividualEvent(tag)) return;
          EventValues e;
          QString type;
          readEventDetails(c, e, &type);
          // The label: the event's TYPE for EVEN, the value on the event line for the others; each
          // falls back on the other.
          const QString value = oneLine(c);
          e.libelle = tag == u"EVEN" ? (type.isEmpty() ? value : type) : (value.isEmpty() ? type : value);
          addEvent(rec.id, tag, e, 0);
        });
      } else if (rec.type == Fam) {
        // One row per family event line, for the husband with the wife as spouse.
        const auto par = parents_.value(rec.id, {0, 0});
        doc_.forEachChild(rec.line, [&](int c) {
          const int kind = FamilyEventKind(doc_.at(c).tag);
          if (kind < 0) return;
          EventValues e;
          // TYPE goes straight into the label; the value on the event line itself, as in "1 MARR
          // Y", is not used for family events. A partner missing from the family shows as 0, so
          // without a husband the wife appears only as the spouse.
          readEventDetails(c, e, &e.libelle);
          addEvent(par.first, kFamilyEventTags[kind], e, par.second);
        });
      }
    }
    rep_.events = int(out_.events.size());
  }

  // ----- sources and repositories -----

  void sourcesPass() {
    report(ImportPass::Sources, 0);
    constexpr LogicalTable S = LogicalTable::Sources;
    for (const Record& rec : records_) {
      if (rec.type != Sour || rec.id == 0) continue;
      // Continuation lines of these fields are joined without line breaks, also for TEXT; NOTE
      // alone keeps them.
      QString v[sf::Count];
      doc_.forEachChild(rec.line, [&](int c) {
        const QStringView tag = doc_.at(c).tag;
        if (tag == u"AUTH") v[sf::Author] = oneLine(c);
        else if (tag == u"PUBL") v[sf::Publication] = oneLine(c);
        else if (tag == u"TEXT") v[sf::Texte] = oneLine(c);
        else if (tag == u"ABBR") v[sf::Abbreviation] = oneLine(c);
        else if (tag == u"TITL") v[sf::Title] = oneLine(c);
        else if (tag == u"NOTE") v[sf::Note] = noteText(c);
        else if (tag == u"REPO" && doc_.isPointer(c)) {
          const int r = pointee(c, Repo);
          v[sf::Repository] = r ? QString::number(r) : QString();
        }
      });
      Row row = newRow(sf::Count, {});
      // The id is written after the loop over the text fields, which starts at 1. Fields that the
      // record did not give become null through fit.
      for (int f = 1; f < sf::Count; ++f) row[f] = fit(S, f, v[f]);
      row[sf::Source_id] = qint64(rec.id);
      out_.sources.append(row);
      report(ImportPass::Sources, int(out_.sources.size()));
    }
    rep_.sources = int(out_.sources.size());
  }

  void repositoriesPass() {
    report(ImportPass::Repositories, 0);
    constexpr LogicalTable R = LogicalTable::Repositories;
    for (const Record& rec : records_) {
      if (rec.type != Repo || rec.id == 0) continue;
      // Filled as in sourcesPass: the last line of a tag wins, and absent fields become null.
      QString v[rf::Count];
      doc_.forEachChild(rec.line, [&](int c) {
        const QStringView tag = doc_.at(c).tag;
        if (tag == u"NAME") v[rf::Name] = oneLine(c);
        else if (tag == u"ADDR") v[rf::Address] = oneLine(c);
        else if (tag == u"PHON") v[rf::Phone] = oneLine(c);
      });
      Row row = newRow(rf::Count, {});
      for (int f = 1; f < rf::Count; ++f) row[f] = fit(R, f, v[f]);
      row[rf::Repository_id] = qint64(rec.id);
      out_.repositories.append(row);
      report(ImportPass::Repositories, int(out_.repositories.size()));
    }
    rep_.repositories = int(out_.repositories.size());
  }

  const GedcomDocument& doc_;
  ImportReport& rep_;
  GedcomTables& out_;
  // Refers to the caller's callback, which may be empty; report() tests it before each call.
  const ImportProgress& progress_;
  QVector<Record> records_;
  // One map per record type, from the cross-reference with its "@" signs to the id. Complete once
  // collectRecords returns and only read afterwards.
  std::array<QHash<QString, int>, RecordTypeCount> ids_;
  // These lead to the line of the record in the document, not to an id.
  QHash<QString, int> noteRecords_, objectRecords_;
  QHash<int, std::pair<qint64, qint64>> parents_;  // family id -> husband, wife
};

// True for no bytes at all. It looks at single bytes, so a blank UTF-16 text, with its zero bytes,
// is not blank here and is refused by the record test instead.
bool IsBlankText(const QByteArray& bytes) {
  for (char c : bytes)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Tells GEDCOM from other text that happens to have lines starting with 0. HEAD or TRLR is enough;
// otherwise a record needs both a cross-reference and a known type, so "0 apples" does not count.
bool HasGedcomRecord(const GedcomDocument& doc) {
  for (int line : doc.records()) {
    const QStringView tag = doc.at(line).tag;
    if (tag == u"HEAD" || tag == u"TRLR" || (!doc.at(line).xref.isEmpty() && TypeOf(tag) != Other)) return true;
  }
  return false;
}

}  // namespace

ImportResult ReadGedcom(const QByteArray& bytes, const ImportProgress& progress) {
  ImportResult result;
  ImportReport& rep = result.report;
  rep.charset = DetectCharset(bytes);
  const bool utf16 = rep.charset == Charset::Utf16LE || rep.charset == Charset::Utf16BE;
  if (IsBlankText(bytes)) {
    rep.errorFr = QStringLiteral("Le fichier est vide : il n'y a rien à importer.");
    rep.errorEn = QStringLiteral("The file is empty: there is nothing to import.");
    return result;
  }
  // Text with a zero byte that is not UTF-16 is treated as binary: it is not decoded, and the
  // empty document then leads to the message that this is no GEDCOM file.
  const GedcomDocument doc(utf16 || !bytes.contains('\0') ? DecodeGedcom(bytes, rep.charset) : QString());
  if (!HasGedcomRecord(doc)) {
    rep.errorFr = QStringLiteral("Ce fichier n'est pas un fichier Gedcom : il ne contient aucun enregistrement Gedcom.");
    rep.errorEn = QStringLiteral("This file is not a GEDCOM file: it holds no GEDCOM record.");
    return result;
  }
  // The document was split whole before the import, so this also counts unreadable lines after the
  // trailer, where collectRecords stops.
  rep.unreadableLines = doc.unreadableLines();
  Importer(doc, result, progress).run();
  // Reached only when both tests have passed; the early returns leave a message in both languages
  // instead. Cut texts, missing pointers and the like do not make an import fail.
  rep.ok = true;
  return result;
}

QString ImportPassStatusText(ImportPass pass, bool french, const QString& newDatabaseName) {
  static const char* const fr[] = {"Importation familles du fichier  ", "Importation personnes du fichier  ",
                                   "Importation événements du fichier  ", "Importation sources du fichier  ",
                                   "Importation conservatoires du fichier  "};
  static const char* const en[] = {"Importing families from ", "Importing persons from ", "Importing events from ",
                                   "Importing sources from ", "Importing repositories from "};
  // The pass number indexes both arrays, so their texts must stay in the order of ImportPass. The
  // accented French texts are plain char strings and therefore go through fromUtf8.
  const int i = int(pass);
  return QString::fromUtf8(french ? fr[i] : en[i]) + QLatin1Char('"') + newDatabaseName +
         QStringLiteral(".ged\"");
}

QString ImportSummaryText(const ImportReport& r, const QString& chosenPath, const QString& newDatabaseName,
                          bool french) {
  // Persons, families, events, sources and repositories are listed, but the multimedia count is
  // not. The number of families includes the row with the id 0.
  const QChar q = QLatin1Char('"');
  QString s;
  if (french) {
    s = QStringLiteral("Le fichier Gedcom\n") + q + chosenPath + q + QStringLiteral(" \na été importé.\n\nIl comprenait : \n- ") +
        QString::number(r.persons) + QStringLiteral(" personnes,\n- ") + QString::number(r.families) +
        QStringLiteral(" familles,\n- ") + QString::number(r.events) + QStringLiteral(" évenements,\n- ") +
        QString::number(r.sources) + QStringLiteral(" sources,\n- ") + QString::number(r.repositories) +
        QStringLiteral(" conservatoires. \n\nVous pouvez à présent ouvrir la base  ");
  } else {
    s = QStringLiteral("The Gedcom file\n") + q + chosenPath + q +
        QStringLiteral(" \nhas been imported.\n\nIt made reference to : \n- ") + QString::number(r.persons) +
        QStringLiteral(" persons,\n- ") + QString::number(r.families) + QStringLiteral(" families,\n- ") +
        QString::number(r.events) + QStringLiteral(" events,\n- ") + QString::number(r.sources) +
        QStringLiteral(" sources,\n- ") + QString::number(r.repositories) +
        QStringLiteral(" repositories. \n\nYou can now open the database  ");
  }
  s += q + newDatabaseName + QStringLiteral(".kfo") + q;

  struct Remark {
    int count;
    const char* fr;
    const char* en;
  };
  const Remark remarks[] = {
      {r.textsCut, " textes plus longs que leur champ ont été coupés à sa largeur.",
       " texts longer than their field were cut to its width."},
      {r.charsReplaced, " caractères que la base ne peut pas contenir ont été remplacés.",
       " characters that the database cannot hold were replaced."},
      {r.recordsRenumbered, " enregistrements sans numéro ou au numéro déjà pris ont reçu un nouveau numéro.",
       " records without a number, or with a number already taken, got a new number."},
      {r.missingPointers, " renvois à des enregistrements absents du fichier ont été laissés vides.",
       " pointers to records missing from the file were left empty."},
      {r.unreadableLines, " lignes illisibles ont été ignorées.", " unreadable lines were passed over."},
  };
  QString notes;
  // A remark whose count is 0 is left out, and the heading is added below only if something was
  // noted. With 3 cut texts and a trailer present, the English notes are the single line "- 3
  // texts longer than their field were cut to its width."
  for (const Remark& m : remarks)
    if (m.count > 0) notes += QStringLiteral("\n- ") + QString::number(m.count) + QString::fromUtf8(french ? m.fr : m.en);
  if (!r.trailerSeen)
    notes += french ? QStringLiteral("\n- Le fichier n'a pas de ligne de fin (0 TRLR) : il est peut-être incomplet.")
                    : QStringLiteral("\n- The file has no trailer line (0 TRLR): it may be incomplete.");
  if (!notes.isEmpty())
    s += (french ? QStringLiteral("\n\nRemarques :") : QStringLiteral("\n\nRemarks:")) + notes;
  return s;
}

}  // namespace kf::gedcom
