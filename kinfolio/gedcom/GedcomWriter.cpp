#include "kinfolio/gedcom/GedcomWriter.h"

#include "kinfolio/app/EventTypes.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

#include "kinfolio/app/common/ProjectInfo.h"
#include "platform/system/Cp1252.h"

namespace kf::gedcom {
namespace {

using db::Row;

constexpr int kMaxLine = 255;    // characters of a line, without its line end
constexpr int kNotePiece = 70;   // characters of a note on each NOTE or CONC line
constexpr qint64 kNoEmptyFamily = 999999999;

// Tags that carry their label as the line's value; the other events carry it on a TYPE line.
bool LabelOnLine(QStringView t) { return t == u"OCCU" || t == u"RELI" || t == u"TITL" || t == u"PROP"; }
// The import's spelling of an event date: ASCII letters in capitals.
QString UpperAscii(QString s) {
  for (QChar& c : s)
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - 32));
  return s;
}

// The person's own fields that the import fills from their events: date, place and (residence) label.
struct PersonEventFields {
  QStringView tag;
  int date, place, label;
};
constexpr PersonEventFields kPersonEventFields[] = {
    {u"BIRT", pf::Birth_date, pf::Birth_place, -1},
    {u"DEAT", pf::Death_date, pf::Death_place, -1},
    {u"BURI", pf::Burial_date, pf::Burial_place, -1},
    {u"RESI", pf::Resid_date, pf::Resid_place, pf::Residence},
};

// The events written in the individual record: the known ones that GEDCOM does not place in the
// family record, and user tags.
bool IsIndividualTag(QStringView t) { return (IsEventTag(t) && !IsFamilyEventTag(t)) || t.startsWith(u"_"); }

QString EscapeAt(const QString& v) {
  if (!v.contains(QLatin1Char('@'))) return v;
  QString s = v;
  s.replace(QLatin1String("@"), QLatin1String("@@"));
  return s;
}

// A date keeps its calendar escape ("@#DJULIAN@ 1 JAN 1700"); any other "@" is doubled.
QString EscapeDate(const QString& v) {
  if (v.startsWith(QLatin1String("@#"))) {
    const int close = int(v.indexOf(QLatin1Char('@'), 2));
    if (close > 0) return v.left(close + 1) + EscapeAt(v.mid(close + 1));
  }
  return EscapeAt(v);
}

// Where to end a piece of text that starts at `start` and may take up to `preferred` characters:
// never next to a blank (readers trim values) and never inside "@@". Looks back first, then on up
// to `hardMax` characters; cuts at `preferred` when no place fits.
int PieceEnd(const QString& s, int start, int preferred, int hardMax) {
  const int n = int(s.size());
  if (n - start <= preferred) return n;
  auto fits = [&](int k) {
    return s[k - 1] != u' ' && s[k] != u' ' && !(s[k - 1] == u'@' && s[k] == u'@');
  };
  for (int k = start + preferred; k > start; --k)
    if (fits(k)) return k;
  for (int k = start + preferred + 1; k < n && k <= start + hardMax; ++k)
    if (fits(k)) return k;
  return start + preferred;
}

QStringList SplitLineBreaks(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

class Writer {
 public:
  Writer(const GedcomTables& t, const ExportOptions& o, const ExportCallbacks& cb, ExportReport& rep)
      : t_(t), opt_(o), cb_(cb), rep_(rep) {}

  bool run() {
    out_.reserve(qsizetype(t_.persons.size()) * 300 + qsizetype(t_.events.size()) * 60 + 4096);
    index();
    head();
    if (!persons()) return false;
    families();
    sources();
    repositories();
    line(0, u"TRLR");
    return true;
  }

  QByteArray bytes() const { return out_; }

 private:
  // ----- lines -----

  // Appends text as Windows-1252 bytes: a character outside the code page is written "?" and
  // counted (a surrogate pair once).
  void put(QStringView s) {
    const qsizetype start = out_.size();
    out_.resize(start + s.size());
    char* o = out_.data() + start;
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t c = s[i].unicode();
      if (c < 0x80) {
        o[n++] = char(c);
        continue;
      }
      int b = Cp1252ByteOf(c);
      if (b < 0) {
        ++rep_.charsReplaced;
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
        b = '?';
      }
      o[n++] = char(b);
    }
    out_.truncate(start + n);
  }

  void raw(const QString& s) {
    put(s);
    out_ += "\r\n";
  }

  void levelAndTag(int level, QStringView tag) {
    if (level < 10) out_ += char('0' + level); else out_ += QByteArray::number(level);
    out_ += ' ';
    put(tag);
  }

  // "level TAG" alone.
  void line(int level, QStringView tag) {
    levelAndTag(level, tag);
    out_ += "\r\n";
  }

  // "level TAG @xref@".
  void pointer(int level, QStringView tag, QChar kind, qint64 id) {
    levelAndTag(level, tag);
    out_ += " @";
    out_ += char(kind.unicode());
    out_ += QByteArray::number(id);
    out_ += "@\r\n";
  }

  // A value already escaped: the first piece on "level TAG", line breaks as CONT lines, the rest of
  // a long line as CONC lines (at the same level as a CONT line, one level deeper otherwise).
  void text(int level, QStringView tag, const QString& escaped, int piece) {
    // The usual case: one short line.
    if (escaped.size() <= qMin(piece, kMaxLine - 8) && !escaped.contains(QLatin1Char('\n')) &&
        !escaped.contains(QLatin1Char('\r'))) {
      levelAndTag(level, tag);
      if (!escaped.isEmpty()) {
        out_ += ' ';
        put(escaped);
      }
      out_ += "\r\n";
      return;
    }
    const QStringList parts = SplitLineBreaks(escaped);
    const bool isCont = tag == u"CONT" || tag == u"CONC";
    const int sub = isCont ? level : level + 1;
    for (int p = 0; p < parts.size(); ++p) {
      const QString& s = parts[p];
      const QString head = p == 0 ? QString::number(level) + QLatin1Char(' ') + tag.toString()
                                  : QString::number(sub) + QStringLiteral(" CONT");
      if (s.isEmpty()) {
        raw(head);
        continue;
      }
      const QString conc = QString::number(sub) + QStringLiteral(" CONC ");
      int start = 0;
      bool first = true;
      while (start < s.size()) {
        const int room = kMaxLine - int((first ? head.size() + 1 : conc.size()));
        const int end = PieceEnd(s, start, qMin(piece, room), room);
        raw((first ? head + QLatin1Char(' ') : conc) + s.mid(start, end - start));
        start = end;
        first = false;
      }
    }
  }

  void value(int level, QStringView tag, const QString& v) { text(level, tag, EscapeAt(v), kMaxLine); }

  // An address: GEDCOM 5.5 gives ADDR continuation lines but no CONC, so a long address is split at
  // a blank, which the CONT line stands for (the import joins CONT lines of a one-line field with a
  // blank). An address without a blank to split at goes with CONC as any value.
  void address(int level, const QString& v) {
    if (v.isEmpty()) return;
    const QString s = EscapeAt(v);
    if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) return text(level, u"ADDR", s, kMaxLine);
    QStringList pieces;
    int start = 0;
    while (int(s.size()) - start > kMaxLine - 8) {
      int k = start + kMaxLine - 8;
      while (k > start && s[k] != u' ') --k;
      if (k == start) return text(level, u"ADDR", s, kMaxLine);
      pieces << s.mid(start, k - start);
      start = k + 1;
    }
    pieces << s.mid(start);
    for (int i = 0; i < pieces.size(); ++i)
      raw(QString::number(i == 0 ? level : level + 1) + (i == 0 ? QStringLiteral(" ADDR") : QStringLiteral(" CONT")) +
          (pieces[i].isEmpty() ? QString() : QLatin1Char(' ') + pieces[i]));
  }
  void valueIf(int level, QStringView tag, const QString& v) {
    if (!v.isEmpty()) value(level, tag, v);
  }
  void note(int level, const QString& v) { text(level, u"NOTE", EscapeAt(v), kNotePiece); }

  // ----- indexes over the rows -----

  static QVector<int> SortedBy(const QVector<Row>& rows, int field) {
    QVector<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return RowNumber(rows[a], field) < RowNumber(rows[b], field); });
    return order;
  }

  void index() {
    personOrder_ = SortedBy(t_.persons, pf::Person_id);
    familyOrder_ = SortedBy(t_.families, ff::Family_id);
    sourceOrder_ = SortedBy(t_.sources, sf::Source_id);
    repoOrder_ = SortedBy(t_.repositories, rf::Repository_id);
    for (int i : personOrder_) personIds_.insert(RowNumber(t_.persons[i], pf::Person_id));
    for (int i : sourceOrder_) sourceIds_.insert(RowNumber(t_.sources[i], sf::Source_id));
    for (int i : repoOrder_) repoIds_.insert(RowNumber(t_.repositories[i], rf::Repository_id));

    // The empty family: the first without husband and wife; it and every link to it are left out.
    emptyFamilyId_ = kNoEmptyFamily;
    for (int i : familyOrder_) {
      const Row& f = t_.families[i];
      if (RowNumber(f, ff::Husband_id) == 0 && RowNumber(f, ff::Wife_id) == 0) {
        emptyFamilyId_ = RowNumber(f, ff::Family_id);
        break;
      }
    }
    QHash<std::pair<qint64, qint64>, qint64> couples;  // husband, wife -> family id
    qint64 highestFamily = 0;
    for (int i : familyOrder_) {
      const Row& f = t_.families[i];
      const qint64 id = RowNumber(f, ff::Family_id);
      highestFamily = qMax(highestFamily, id);
      if (id == emptyFamilyId_) {
        if (!RowText(f, ff::Note).isEmpty()) ++rep_.notesLeftOut;
        continue;
      }
      familyIds_.insert(id);
      const qint64 h = RowNumber(f, ff::Husband_id), w = RowNumber(f, ff::Wife_id);
      if (id > 0) {
        if (h > 0) spouseFamilies_[h].append(id);
        if (w > 0 && w != h) spouseFamilies_[w].append(id);
      }
      if ((h > 0 || w > 0) && !couples.contains({h, w})) couples.insert({h, w}, id);
    }
    for (int i : personOrder_) {
      const Row& p = t_.persons[i];
      children_[RowNumber(p, pf::Famc)].append(RowNumber(p, pf::Person_id));
    }
    for (int i = 0; i < t_.multimedia.size(); ++i) {
      const qint64 p = RowNumber(t_.multimedia[i], mf::Person_id);
      if (p != 0 && personIds_.contains(p))
        objects_[p].append(i);
      else
        ++rep_.objectsLeftOut;
    }
    for (int i = 0; i < t_.events.size(); ++i) {
      const Row& e = t_.events[i];
      const QString tag = RowText(e, ef::Event);
      const qint64 p = RowNumber(e, ef::Person_id), s = RowNumber(e, ef::Spouse);
      if (tag.isEmpty()) {
        ++rep_.eventsLeftOut;
        continue;
      }
      if (IsFamilyEventTag(tag)) {
        auto it = couples.constFind({p, s});
        if (it == couples.constEnd()) it = couples.constFind({s, p});
        if (it == couples.constEnd() && p > 0 && s > 0 && p != s && personIds_.contains(p) &&
            personIds_.contains(s)) {
          // A couple's event without a family row: a family is made for the couple, the event's
          // person as husband, so that the import reads the event back as it stands.
          if (++highestFamily == emptyFamilyId_) ++highestFamily;
          madeFamilies_.append({highestFamily, p, s});
          spouseFamilies_[p].append(highestFamily);
          spouseFamilies_[s].append(highestFamily);
          it = couples.insert({p, s}, highestFamily);
          ++rep_.familiesMade;
        }
        if (it != couples.constEnd()) {
          familyEvents_[it.value()].append(i);
          continue;
        }
      }
      if (personIds_.contains(p) && p != 0)
        personEvents_[p].append(i);
      else
        ++rep_.eventsLeftOut;
    }
  }

  // ----- records -----

  void head() {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate d = opt_.today.isValid() ? opt_.today : QDate::currentDate();
    // "@S0@" unless a source holds that cross-reference already.
    const QString subm = sourceIds_.contains(0) ? QStringLiteral("@U1@") : QStringLiteral("@S0@");
    raw(QStringLiteral("0 HEAD"));
    raw(QStringLiteral("1 SOUR Kinfolio"));
    raw(QStringLiteral("2 VERS 2.7b"));
    raw(QStringLiteral("2 CORP Morvane"));
    raw(QStringLiteral("3 ADDR ") + QString::fromLatin1(kProjectWebAddress));
    // The date follows the GEDC block: gramps loses the block's FORM line when DATE stands before it.
    raw(QStringLiteral("1 GEDC"));
    raw(QStringLiteral("2 VERS 5.5"));
    raw(QStringLiteral("2 FORM LINEAGE-LINKED"));
    raw(QStringLiteral("1 DATE %1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year()));
    value(1, u"FILE", opt_.databaseBaseName + QStringLiteral(".ged"));
    raw(QStringLiteral("1 CHAR ANSI"));
    raw(QStringLiteral("1 SUBM ") + subm);

    const Submitter& s = opt_.submitter;
    raw(QStringLiteral("0 ") + subm + QStringLiteral(" SUBM"));
    value(1, u"NAME", s.name.isEmpty() ? QStringLiteral("anonymous submitter") : s.name);
    value(1, u"ADDR", s.address.isEmpty() ? QStringLiteral("unknown adress") : s.address);
    value(2, u"CONT", s.town);
    value(2, u"CONT", s.country);
    valueIf(1, u"PHON", s.phone);
  }

  // The id that a text names when it is exactly the number of a record in `ids`, else -1.
  static qint64 IdNamed(const QString& text, const QSet<qint64>& ids) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && ids.contains(id) && QString::number(id) == text ? id : -1;
  }

  // A source citation: a pointer when the text names a source, else the text itself as the citation.
  void sourcePointer(int level, const QString& sourceText) {
    if (sourceText.isEmpty()) return;
    const qint64 id = IdNamed(sourceText, sourceIds_);
    if (id >= 0)
      pointer(level, u"SOUR", QLatin1Char('S'), id);
    else
      value(level, u"SOUR", sourceText);
  }

  // date and place: as the person's own fields spell them, when those agree with the event's.
  void eventDetails(const Row& e, bool sourceBeforeNote, const QString& date, const QString& place) {
    if (!date.isEmpty()) text(2, u"DATE", EscapeDate(date), kMaxLine);
    valueIf(2, u"PLAC", place);
    const QString n = RowText(e, ef::Note);
    if (sourceBeforeNote) sourcePointer(2, RowText(e, ef::Source));
    if (!n.isEmpty()) note(2, n);
    if (!sourceBeforeNote) sourcePointer(2, RowText(e, ef::Source));
  }

  void individualEvent(const Row& e, qint64 famc, const QString& date, const QString& place) {
    QString tag = RowText(e, ef::Event);
    QString label = RowText(e, ef::Libelle);
    if (RowNumber(e, ef::Spouse) != 0 && !IsFamilyEventTag(tag)) ++rep_.spousesLeftOut;
    if (IsFamilyEventTag(tag) || !IsIndividualTag(tag)) {
      // A family event without its family, or a tag GEDCOM does not know: an EVEN of that type.
      if (IsFamilyEventTag(tag)) ++rep_.eventsAsEven;
      label = label.isEmpty() ? tag : tag + QLatin1Char(' ') + label;
      tag = QStringLiteral("EVEN");
    }
    if (LabelOnLine(tag)) {
      if (label.isEmpty()) line(1, tag); else value(1, tag, label);
    } else {
      line(1, tag);
      // An ordinance has no TYPE in GEDCOM 5.5: its label goes in a user tag.
      if (!label.isEmpty()) value(2, IsOrdinanceTag(tag) ? u"_LABL" : u"TYPE", label);
    }
    eventDetails(e, false, date, place);
    if (tag == u"SLGC" && famc != 0) pointer(2, u"FAMC", QLatin1Char('F'), famc);
  }

  // The person's events, then what of the person's birth, death, burial and residence fields the
  // events do not carry: the import fills those fields from the last event of each kind that holds a
  // date, a place or a label, so the person's own spelling goes on that event when it differs only
  // in what the event field cannot hold (capitals of a date, the end of a longer place), and a
  // further event of that kind carries the fields that no event holds.
  void personEvents(const Row& p, qint64 id, qint64 famc) {
    const QVector<int> events = personEvents_.value(id);
    struct Spelling {
      int dateRow = -1, placeRow = -1, labelRow = -1;  // last event row holding each
      bool dateCarried = false, placeCarried = false, labelCarried = false;
    };
    Spelling sp[4];
    for (int e : events) {
      const Row& r = t_.events[e];
      const QString tag = RowText(r, ef::Event);
      for (int k = 0; k < 4; ++k) {
        if (tag != kPersonEventFields[k].tag) continue;
        if (!RowText(r, ef::Date_ev).isEmpty()) sp[k].dateRow = e;
        if (!RowText(r, ef::Place).isEmpty()) sp[k].placeRow = e;
        if (!RowText(r, ef::Libelle).isEmpty()) sp[k].labelRow = e;
      }
    }
    for (int e : events) {
      const Row& r = t_.events[e];
      QString date = RowText(r, ef::Date_ev), place = RowText(r, ef::Place);
      for (int k = 0; k < 4; ++k) {
        const PersonEventFields& f = kPersonEventFields[k];
        if (e == sp[k].dateRow) {
          const QString own = RowText(p, f.date);
          if (UpperAscii(own) == UpperAscii(date)) date = own;
          sp[k].dateCarried = own == date;
        }
        if (e == sp[k].placeRow) {
          const QString own = RowText(p, f.place);
          if (own != place && own.size() > place.size() && own.startsWith(place) &&
              place.size() == TableLayout(LogicalTable::Events).fields[ef::Place].size)
            place = own;
          sp[k].placeCarried = own == place;
        }
        if (f.label >= 0 && e == sp[k].labelRow) sp[k].labelCarried = RowText(p, f.label) == RowText(r, ef::Libelle);
      }
      individualEvent(r, famc, date, place);
    }
    for (int k = 0; k < 4; ++k) {
      const PersonEventFields& f = kPersonEventFields[k];
      const QString date = RowText(p, f.date), place = RowText(p, f.place);
      const QString label = f.label >= 0 ? RowText(p, f.label) : QString();
      if ((date.isEmpty() || sp[k].dateCarried) && (place.isEmpty() || sp[k].placeCarried) &&
          (label.isEmpty() || sp[k].labelCarried))
        continue;
      line(1, f.tag);
      valueIf(2, u"TYPE", label);
      if (!date.isEmpty()) text(2, u"DATE", EscapeDate(date), kMaxLine);
      valueIf(2, u"PLAC", place);
    }
  }

  bool persons() {
    const int total = int(personOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const Row& p = t_.persons[personOrder_[counter]];
      const qint64 id = RowNumber(p, pf::Person_id);
      const QString given = RowText(p, pf::Given), surname = RowText(p, pf::Surname);
      raw(QStringLiteral("0 @I") + QString::number(id) + QStringLiteral("@ INDI"));
      value(1, u"NAME", given + QLatin1Char('/') + surname + QLatin1Char('/'));
      valueIf(2, u"GIVN", given);
      valueIf(2, u"SURN", surname);
      valueIf(2, u"NPFX", RowText(p, pf::Prefix));
      valueIf(2, u"NSFX", RowText(p, pf::Suffix));
      valueIf(2, u"NICK", RowText(p, pf::Nickname));
      const QString sex = RowText(p, pf::Sex);
      if (!sex.isEmpty()) value(1, u"SEX", sex == u"M" || sex == u"F" ? sex : QStringLiteral("U"));
      qint64 famc = RowNumber(p, pf::Famc);
      if (famc != 0 && (famc == emptyFamilyId_ || !familyIds_.contains(famc))) {
        if (famc != emptyFamilyId_) ++rep_.pointersLeftOut;
        famc = 0;
      }
      personEvents(p, id, famc);
      valueIf(1, u"AFN", RowText(p, pf::Afn));
      valueIf(1, u"SSN", RowText(p, pf::Ssn));
      valueIf(1, u"REFN", RowText(p, pf::Reference));
      if (famc != 0) pointer(1, u"FAMC", QLatin1Char('F'), famc);
      for (qint64 f : spouseFamilies_.value(id)) pointer(1, u"FAMS", QLatin1Char('F'), f);
      const QString chan = RowText(p, pf::Change_date);
      if (!chan.isEmpty()) {
        line(1, u"CHAN");
        text(2, u"DATE", EscapeDate(chan), kMaxLine);
      }
      valueIf(1, u"DSCR", RowText(p, pf::Description));
      const QString n = RowText(p, pf::Note);
      if (!n.isEmpty()) note(1, n);
      sourcePointer(1, RowText(p, pf::Source));
      personObjects(p, objects_.value(id));
      ++rep_.persons;
      if (cb_.progress) cb_.progress(ExportPhase::Persons, counter, total);
      if (cb_.abortRequested && cb_.abortRequested()) return false;
    }
    return true;
  }

  // The person's objects, the picture last: the import takes a person's picture from the record's
  // last object. The picture is the object whose texts it holds (cut to the picture's narrower
  // fields, or the object's); a picture that no multimedia row holds is written as one more object.
  void personObjects(const Row& p, const QVector<int>& rows) {
    const QString own[3] = {RowText(p, pf::Form_objet), RowText(p, pf::File_objet), RowText(p, pf::Title_objet)};
    constexpr int kPicture[3] = {pf::Form_objet, pf::File_objet, pf::Title_objet};
    constexpr int kObject[3] = {mf::Form, mf::File_name, mf::Title};
    const auto& pictureFields = TableLayout(LogicalTable::Persons).fields;
    const auto& objectFields = TableLayout(LogicalTable::Multimedia).fields;
    int picture = -1;
    QString texts[3];
    if (own[1].isEmpty()) {
      if (!own[0].isEmpty() || !own[2].isEmpty()) ++rep_.picturesLeftOut;
    } else {
      for (int m : rows) {
        bool same = true;
        QString longer[3];
        for (int k = 0; k < 3 && same; ++k) {
          const QString a = own[k], b = RowText(t_.multimedia[m], kObject[k]);
          same = a == b || (a.size() == pictureFields[kPicture[k]].size && b.startsWith(a)) ||
                 (b.size() == objectFields[kObject[k]].size && a.startsWith(b));
          longer[k] = a.size() > b.size() ? a : b;
        }
        if (same) {
          picture = m;
          for (int k = 0; k < 3; ++k) texts[k] = longer[k];
        }
      }
    }
    for (int m : rows)
      if (m != picture) object(t_.multimedia[m]);
    if (picture >= 0)
      object(texts[0], texts[1], texts[2], RowText(t_.multimedia[picture], mf::Note));
    else if (!own[1].isEmpty())
      object(own[0], own[1], own[2], QString());
  }

  void object(const Row& m) {
    object(RowText(m, mf::Form), RowText(m, mf::File_name), RowText(m, mf::Title), RowText(m, mf::Note));
  }

  void object(QString form, const QString& file, const QString& title, const QString& n) {
    if (file.isEmpty()) {
      // GEDCOM 5.5 has no object without a file: a user tag holds its form, and its note names
      // the title on the first line, the object's note after it.
      if (form.isEmpty() && title.isEmpty() && n.isEmpty()) {
        ++rep_.objectsLeftOut;
        return;
      }
      if (form.isEmpty()) line(1, u"_OBJE"); else value(1, u"_OBJE", form);
      text(2, u"NOTE", EscapeAt(n.isEmpty() ? title : title + QLatin1Char('\n') + n), kNotePiece);
      return;
    }
    if (form.isEmpty()) {
      const int dot = int(file.lastIndexOf(QLatin1Char('.')));
      form = dot >= 0 && dot + 1 < file.size() && !file.mid(dot + 1).contains(QLatin1Char('/'))
                 ? file.mid(dot + 1).toLower()
                 : QStringLiteral("unknown");
    }
    line(1, u"OBJE");
    value(2, u"FORM", form);
    value(2, u"FILE", file);
    valueIf(2, u"TITL", title);
    if (!n.isEmpty()) text(2, u"NOTE", EscapeAt(n), kMaxLine);
  }

  void families() {
    const int total = int(familyOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const int i = familyOrder_[counter];
      const Row& f = t_.families[i];
      const qint64 id = RowNumber(f, ff::Family_id);
      if (id != emptyFamilyId_) {
        const qint64 h = RowNumber(f, ff::Husband_id), w = RowNumber(f, ff::Wife_id);
        raw(QStringLiteral("0 @F") + QString::number(id) + QStringLiteral("@ FAM"));
        for (auto [tag, who] : {std::pair<QStringView, qint64>{u"HUSB", h}, {u"WIFE", w}}) {
          if (who <= 0) continue;
          if (personIds_.contains(who))
            pointer(1, tag, QLatin1Char('I'), who);
          else
            ++rep_.pointersLeftOut;
        }
        const QString n = RowText(f, ff::Note);
        if (!n.isEmpty()) note(1, n);
        // Every child that points to the family is listed, so that FAMC and CHIL agree; a family
        // without husband and wife has no couple, hence no couple events.
        for (qint64 c : children_.value(id)) pointer(1, u"CHIL", QLatin1Char('I'), c);
        for (int e : familyEvents_.value(id)) familyEvent(t_.events[e]);
        ++rep_.families;
      }
      if (cb_.progress) cb_.progress(ExportPhase::Families, counter, total);
    }
    for (const MadeFamily& f : madeFamilies_) {
      raw(QStringLiteral("0 @F") + QString::number(f.id) + QStringLiteral("@ FAM"));
      pointer(1, u"HUSB", QLatin1Char('I'), f.husband);
      pointer(1, u"WIFE", QLatin1Char('I'), f.wife);
      for (int e : familyEvents_.value(f.id)) familyEvent(t_.events[e]);
      ++rep_.families;
    }
  }

  void familyEvent(const Row& e) {
    QString tag = RowText(e, ef::Event);
    // DIVF (divorce filed) is a GEDCOM tag of its own; any other DIV... is a divorce.
    if (tag.startsWith(QLatin1String("DIV")) && tag != u"DIVF") tag = QStringLiteral("DIV");
    line(1, tag);
    const QString label = RowText(e, ef::Libelle);
    if (!label.isEmpty()) value(2, IsOrdinanceTag(tag) ? u"_LABL" : u"TYPE", label);
    eventDetails(e, true, RowText(e, ef::Date_ev), RowText(e, ef::Place));
  }

  void sources() {
    const int total = int(sourceOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const Row& s = t_.sources[sourceOrder_[counter]];
      raw(QStringLiteral("0 @S") + QString::number(RowNumber(s, sf::Source_id)) + QStringLiteral("@ SOUR"));
      valueIf(1, u"AUTH", RowText(s, sf::Author));
      valueIf(1, u"PUBL", RowText(s, sf::Publication));
      const QString repo = RowText(s, sf::Repository);
      if (!repo.isEmpty()) {
        // A repository named by text, not by the id of a record: GEDCOM 5.5 has only the pointer,
        // so a user tag holds the text.
        const qint64 r = IdNamed(repo, repoIds_);
        if (r >= 0)
          pointer(1, u"REPO", QLatin1Char('R'), r);
        else
          value(1, u"_REPO", repo);
      }
      valueIf(1, u"TEXT", RowText(s, sf::Texte));
      valueIf(1, u"ABBR", RowText(s, sf::Abbreviation));
      valueIf(1, u"TITL", RowText(s, sf::Title));
      const QString n = RowText(s, sf::Note);
      if (!n.isEmpty()) note(1, n);
      ++rep_.sources;
      if (cb_.progress) cb_.progress(ExportPhase::Sources, counter, total);
    }
  }

  void repositories() {
    const int total = int(repoOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const Row& r = t_.repositories[repoOrder_[counter]];
      raw(QStringLiteral("0 @R") + QString::number(RowNumber(r, rf::Repository_id)) + QStringLiteral("@ REPO"));
      valueIf(1, u"NAME", RowText(r, rf::Name));
      address(1, RowText(r, rf::Address));
      valueIf(1, u"PHON", RowText(r, rf::Phone));
      ++rep_.repositories;
      if (cb_.progress) cb_.progress(ExportPhase::Repositories, counter, total);
    }
  }

  const GedcomTables& t_;
  const ExportOptions& opt_;
  const ExportCallbacks& cb_;
  ExportReport& rep_;
  QByteArray out_;

  QVector<int> personOrder_, familyOrder_, sourceOrder_, repoOrder_;
  QSet<qint64> personIds_, familyIds_, sourceIds_, repoIds_;
  qint64 emptyFamilyId_ = kNoEmptyFamily;
  QHash<qint64, QVector<qint64>> spouseFamilies_, children_;
  QHash<qint64, QVector<int>> objects_, personEvents_;
  QHash<qint64, QVector<int>> familyEvents_;  // family id -> its couple's events
  struct MadeFamily {
    qint64 id, husband, wife;
  };
  QVector<MadeFamily> madeFamilies_;  // families made for couples' events without a family row
};

}  // namespace

ExportResult WriteGedcom(const GedcomTables& tables, const ExportOptions& options, const ExportCallbacks& callbacks) {
  ExportResult result;
  Writer w(tables, options, callbacks, result.report);
  if (!w.run()) {
    result.report.aborted = true;
    return result;
  }
  result.bytes = w.bytes();
  return result;
}

QString ExportReportText(const ExportReport& r, bool french) {
  struct Line {
    int count;
    const char* fr;
    const char* en;
  };
  const Line lines[] = {
      {r.charsReplaced, " caractères hors du jeu Windows-1252 ont été écrits \"?\".",
       " characters outside Windows-1252 were written as \"?\"."},
      {r.pointersLeftOut, " renvois à des personnes ou des familles absentes de la base n'ont pas été écrits.",
       " links to persons or families missing from the database were left out."},
      {r.eventsAsEven, " événements de couple sans conjoint ont été écrits comme événements de la personne (EVEN).",
       " couple events without a spouse were written as the person's own events (EVEN)."},
      {r.eventsLeftOut, " événements sans type ou d'une personne absente n'ont pas été écrits.",
       " events without a type, or of a missing person, were left out."},
      {r.objectsLeftOut, " objets multimédia vides ou d'une personne absente n'ont pas été écrits.",
       " multimedia objects that are empty, or of a missing person, were left out."},
      {r.picturesLeftOut, " images de personnes sans nom de fichier n'ont pas été écrites.",
       " pictures of persons without a file name were left out."},
      {r.spousesLeftOut, " conjoints nommés par un événement individuel n'ont pas été écrits.",
       " spouses named by a person's own event were left out."},
      {r.notesLeftOut, " notes de la famille vide n'ont pas été écrites.",
       " notes of the empty family were left out."},
      {r.familiesMade, " familles ont été créées pour des événements de couple sans famille.",
       " families were made for couple events that had no family."},
  };
  QString s;
  for (const Line& l : lines)
    if (l.count > 0) s += QStringLiteral("\n- ") + QString::number(l.count) + QString::fromUtf8(french ? l.fr : l.en);
  return s;
}

QString ExportStatusText(bool french) {
  return french ? QStringLiteral("Exportation en cours vers fichier Gedcom...")
                : QStringLiteral("Exporting to Gedcom file...");
}

QString ExportCounterCaption(ExportPhase phase, bool french) {
  switch (phase) {
    case ExportPhase::Persons: return french ? QStringLiteral("Personnes exportées") : QStringLiteral("Persons exported");
    case ExportPhase::Families: return french ? QStringLiteral("Familles exportées") : QStringLiteral("Families exported");
    case ExportPhase::Sources: return french ? QStringLiteral("Sources exportées") : QStringLiteral("Sources exported");
    case ExportPhase::Repositories:
      return french ? QStringLiteral("Conservatoires exportés") : QStringLiteral("Repositories exported");
  }
  return {};
}

}  // namespace kf::gedcom
