#include "platform/workbook/WorkbookReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

#include <freexl.h>
#include <zip.h>

namespace kf::workbook {

QString ColumnLetters(int column) {
  QString out;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
  return out;
}

int ColumnIndex(const QString& letters) {
  if (letters.isEmpty() || letters.size() > 3) return -1;
  int n = 0;
  for (QChar c : letters) {
    const char16_t u = c.toUpper().unicode();
    if (u < u'A' || u > u'Z') return -1;
    n = n * 26 + (u - u'A' + 1);
  }
  return n - 1;
}

QString DateCellText(int year, int month, int day) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (month < 1 || month > 12) return {};
  return QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(kMonths[month - 1])).arg(year, 4, 10, QLatin1Char('0'));
}

namespace {

// A number as the reader shows it: whole numbers as their digits, others in their shortest form.
QString NumberText(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return QString::number(qint64(v));
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A serial day number of the workbook's calendar as a date text.
QString SerialDateText(double serial, bool base1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return NumberText(serial);
  const qint64 days = qint64(std::floor(serial));
  QDate d;
  if (base1904) d = QDate(1904, 1, 1).addDays(days);
  // The 1900 calendar counts a 29 February 1900 that never was: serials before it start a day later.
  else d = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
  return DateCellText(d.year(), d.month(), d.day());
}

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// "_xHHHH_" is how a cell text carries a character that XML cannot (a carriage return, a control
// character); "_x005F_" escapes a literal underscore before such a sequence.
QString DecodeEscapes(const QString& s) {
  if (!s.contains(QLatin1String("_x"))) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3]) &&
        IsHexDigit(s[i + 4]) && IsHexDigit(s[i + 5]) && s[i + 6] == u'_') {
      out.append(QChar(char16_t(s.mid(i + 2, 4).toUShort(nullptr, 16))));
      i += 6;
    } else {
      out.append(s[i]);
    }
  }
  return out;
}

// A cell reference "AC17" split into its column (from 0) and row (from 1); false when malformed.
bool ParseReference(QStringView ref, int& column, int& row) {
  qsizetype i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    const char16_t u = ref[i].toUpper().unicode();
    if (u < u'A' || u > u'Z') return false;
    c = c * 26 + (u - u'A' + 1);
    if (c > 16384) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  qint64 r = 0;
  for (; i < ref.size(); ++i) {
    const char16_t u = ref[i].unicode();
    if (u < u'0' || u > u'9') return false;
    r = r * 10 + (u - u'0');
    if (r > 1048576) return false;
  }
  if (r < 1) return false;
  column = int(c - 1);
  row = int(r);
  return true;
}

// One part of the zip archive, read in pieces, never more than the cap.
class EntryStream {
 public:
  EntryStream(zip_t* zip, const QString& name, qint64 cap) : name_(name), cap_(cap) {
    const QByteArray n = name.toUtf8();
    zip_int64_t index = zip_name_locate(zip, n.constData(), 0);
    if (index < 0) index = zip_name_locate(zip, n.constData(), ZIP_FL_NOCASE);
    if (index < 0) {
      error_ = QStringLiteral("the part %1 is missing").arg(name);
      return;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total_ = qint64(st.size);
    file_ = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file_) error_ = QStringLiteral("the part %1 cannot be opened: %2").arg(name, QString::fromUtf8(zip_strerror(zip)));
  }
  ~EntryStream() {
    if (file_) zip_fclose(file_);
  }
  bool ok() const { return file_ != nullptr; }
  const QString& error() const { return error_; }
  // Bytes read into buf; 0 at the end; -1 on an error (see error()).
  qint64 read(char* buf, qint64 size) {
    if (!file_) return -1;
    const zip_int64_t n = zip_fread(file_, buf, zip_uint64_t(size));
    if (n < 0) {
      error_ = QStringLiteral("the part %1 is damaged: %2").arg(name_, QString::fromUtf8(zip_file_strerror(file_)));
      return -1;
    }
    done_ += n;
    if (done_ > cap_) {
      error_ = QStringLiteral("the part %1 is larger than %2 bytes").arg(name_).arg(cap_);
      return -1;
    }
    return n;
  }
  bool readAll(QByteArray& out) {
    char buf[1 << 16];
    for (;;) {
      const qint64 n = read(buf, sizeof buf);
      if (n < 0) return false;
      if (n == 0) return true;
      out.append(buf, n);
    }
  }
  int percent() const { return total_ > 0 ? int(qMin<qint64>(100, done_ * 100 / total_)) : 0; }

 private:
  QString name_, error_;
  qint64 cap_;
  zip_file_t* file_ = nullptr;
  qint64 total_ = 0, done_ = 0;
};

// QXmlStreamReader fed from an EntryStream piece by piece. A document type declaration is refused:
// no workbook part has one, and entities are how a hostile file reaches other files or memory.
class XmlPump {
 public:
  explicit XmlPump(EntryStream& in) : in_(&in) {}
  explicit XmlPump(const QByteArray& whole) : xml_(whole) {}

  QXmlStreamReader::TokenType next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = xml_.readNext();
      if (t == QXmlStreamReader::Invalid) {
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && in_ && !eof_) {
          feed();
          if (!error_.isEmpty()) return t;
          continue;
        }
        if (error_.isEmpty())
          error_ = xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                       ? QStringLiteral("the part ends too early")
                       : QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(xml_.errorString());
        return t;
      }
      if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
        error_ = QStringLiteral("a document type or entity declaration, which no workbook holds");
        return QXmlStreamReader::Invalid;
      }
      return t;
    }
  }
  QXmlStreamReader& xml() { return xml_; }
  const QString& error() const { return error_; }

 private:
  void feed() {
    char buf[1 << 17];
    const qint64 n = in_->read(buf, sizeof buf);
    if (n < 0) {
      error_ = in_->error();
    } else if (n == 0) {
      eof_ = true;
    } else {
      xml_.addData(QByteArray(buf, n));
    }
  }
  QXmlStreamReader xml_;
  EntryStream* in_ = nullptr;
  bool eof_ = false;
  QString error_;
};

QString Attr(const QXmlStreamReader& x, QLatin1StringView name) {
  for (const QXmlStreamAttribute& a : x.attributes())
    if (a.name() == name) return a.value().toString();
  return {};
}

// The folder part of a part's name ("xl/" for "xl/workbook.xml").
QString PartFolder(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
QString ResolveTarget(const QString& folder, const QString& target) {
  QStringList parts = (target.startsWith(u'/') ? target.mid(1) : folder + target).split(u'/', Qt::SkipEmptyParts);
  QStringList out;
  for (const QString& p : parts) {
    if (p == QLatin1String(".")) continue;
    if (p == QLatin1String("..")) {
      if (!out.isEmpty()) out.removeLast();
      continue;
    }
    out << p;
  }
  return out.join(u'/');
}

bool IsDateFormatCode(QString code) {
  // Quoted texts, bracketed parts (colours, conditions, elapsed times) and escaped characters say
  // nothing of the kind of number.
  QString plain;
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') quoted = true;
    else if (c == u'[') ++bracket;
    else if (c == u']') bracket = qMax(0, bracket - 1);
    else if (c == u'\\' || c == u'_' || c == u'*') ++i;
    else if (bracket == 0) plain.append(c.toLower());
  }
  return plain.contains(u'd') || plain.contains(u'y');
}

bool IsBuiltinDateFormat(int id) {
  return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

class XlsxReader final : public WorkbookReader {
 public:
  XlsxReader(zip_t* zip, const ReadLimits& limits) : zip_(zip), limits_(limits) {}
  ~XlsxReader() override {
    if (zip_) zip_discard(zip_);
  }
  Format format() const override { return Format::Xlsx; }
  void SetZip(zip_t* zip) { zip_ = zip; }
  QByteArray owned;  // the bytes of a workbook read from memory

  bool Load(QString* error) {
    QString why;
    if (!LoadParts(why)) {
      *error = QStringLiteral("not a workbook: %1").arg(why);
      return false;
    }
    return true;
  }

  bool ReadRows(int index, int columns, const RowVisitor& visit, QString* error) override {
    progress_ = 0;
    if (index < 0 || index >= sheetParts_.size()) {
      *error = QStringLiteral("the workbook has no sheet %1").arg(index + 1);
      return false;
    }
    QString why;
    if (!LoadSharedStrings(why) || !LoadStyles(why)) {
      *error = why;
      return false;
    }
    EntryStream in(zip_, sheetParts_[index], limits_.maxEntryBytes);
    if (!in.ok()) {
      *error = in.error();
      return false;
    }
    XmlPump pump(in);
    QXmlStreamReader& x = pump.xml();
    QStringList cells(columns);
    int row = 0, lastRow = 0, column = -1;
    bool inRow = false, inData = false;
    // The cell being read.
    int cellColumn = -1, depthInCell = 0;
    QString cellType, cellStyle, value, inlineText;
    bool inValue = false, inInlineText = false, inPhonetic = false, inCell = false;
    qint64 cellCount = 0;
    const auto fail = [&](const QString& what) {
      *error = QStringLiteral("sheet \"%1\", %2").arg(sheets_[index].name, what);
      return false;
    };
    for (;;) {
      const QXmlStreamReader::TokenType t = pump.next();
      if (t == QXmlStreamReader::Invalid) return fail(pump.error());
      if (t == QXmlStreamReader::EndDocument) break;
      if (t == QXmlStreamReader::StartElement) {
        const QStringView name = x.name();
        if (inCell) {
          ++depthInCell;
          if (name == u"v") inValue = true, value.clear();
          else if (name == u"rPh") inPhonetic = true;
          else if (name == u"t" && !inPhonetic) inInlineText = true;
          continue;
        }
        if (!inData) {
          if (name == u"sheetData") inData = true;
          continue;
        }
        if (name == u"row") {
          const QXmlStreamAttributes attrs = x.attributes();
          const QStringView r = attrs.value(QLatin1StringView("r"));
          if (r.isEmpty()) {
            row = lastRow + 1;
          } else {
            bool ok = false;
            row = r.toInt(&ok);
            if (!ok || row < 1 || row > kRowLimit)
              return fail(QStringLiteral("row number \"%1\" out of range").arg(r.toString()));
          }
          if (row <= lastRow) return fail(QStringLiteral("row %1 comes after row %2").arg(row).arg(lastRow));
          if (row > kRowLimit) return fail(QStringLiteral("more than %1 rows").arg(kRowLimit));
          inRow = true;
          column = -1;
          for (QString& c : cells) c.clear();
        } else if (name == u"c" && inRow) {
          if (++cellCount > limits_.maxCells) return fail(QStringLiteral("more than %1 cells").arg(limits_.maxCells));
          const QXmlStreamAttributes attrs = x.attributes();
          const QStringView r = attrs.value(QLatin1StringView("r"));
          if (r.isEmpty()) {
            cellColumn = column + 1;
            if (cellColumn >= 16384) return fail(QStringLiteral("row %1 has more than 16384 columns").arg(row));
          } else {
            int refRow = 0;
            if (!ParseReference(r, cellColumn, refRow))
              return fail(QStringLiteral("cell reference \"%1\" outside the sheet").arg(r.toString()));
            if (refRow != row) return fail(QStringLiteral("cell %1 in row %2").arg(r.toString()).arg(row));
          }
          column = cellColumn;
          cellType = attrs.value(QLatin1StringView("t")).toString();
          cellStyle = attrs.value(QLatin1StringView("s")).toString();
          value.clear();
          inlineText.clear();
          inCell = true;
          depthInCell = 0;
        }
        continue;
      }
      if (t == QXmlStreamReader::Characters) {
        if (inCell) {
          if (inValue) value += x.text();
          else if (inInlineText) inlineText += x.text();
        }
        continue;
      }
      if (t == QXmlStreamReader::EndElement) {
        const QStringView name = x.name();
        if (inCell) {
          if (depthInCell > 0) {
            --depthInCell;
            if (name == u"v") inValue = false;
            else if (name == u"rPh") inPhonetic = false;
            else if (name == u"t") inInlineText = false;
            continue;
          }
          inCell = false;
          if (cellColumn < columns) {
            QString text;
            if (!CellText(cellType, cellStyle, value, inlineText, text, why)) return fail(why);
            cells[cellColumn] = text;
          }
          continue;
        }
        if (name == u"row" && inRow) {
          inRow = false;
          lastRow = row;
          progress_ = in.percent();
          if (!visit(row, cells)) return true;
        } else if (name == u"sheetData") {
          inData = false;
        }
      }
    }
    progress_ = 100;
    return true;
  }

 private:
  static constexpr int kRowLimit = 1048576;

  bool ReadPart(const QString& name, QByteArray& out, QString& why) {
    EntryStream in(zip_, name, qMin<qint64>(limits_.maxEntryBytes, 256 << 20));
    if (!in.ok() || !in.readAll(out)) {
      why = in.error();
      return false;
    }
    return true;
  }

  bool LoadParts(QString& why) {
    // The package's own relationships name the workbook part.
    QHash<QString, QString> rootRels;
    QString workbookPart;
    QByteArray rootBytes;
    if (ReadPart(QStringLiteral("_rels/.rels"), rootBytes, why)) {
      XmlPump pump(rootBytes);
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = QStringLiteral("_rels/.rels: ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        if (t == QXmlStreamReader::StartElement && pump.xml().name() == u"Relationship" &&
            Attr(pump.xml(), QLatin1StringView("Type")).endsWith(QLatin1String("/officeDocument")))
          workbookPart = ResolveTarget(QString(), Attr(pump.xml(), QLatin1StringView("Target")));
      }
    }
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    workbookFolder_ = PartFolder(workbookPart);

    QByteArray bytes;
    if (!ReadPart(workbookPart, bytes, why)) return false;
    struct Pending {
      QString name, rid;
      bool hidden;
    };
    QVector<Pending> pending;
    {
      XmlPump pump(bytes);
      bool inSheets = false;
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = workbookPart + QStringLiteral(": ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        QXmlStreamReader& x = pump.xml();
        if (t == QXmlStreamReader::StartElement) {
          if (x.name() == u"workbookPr") {
            const QString d = Attr(x, QLatin1StringView("date1904"));
            base1904_ = d == QLatin1String("1") || d == QLatin1String("true");
          } else if (x.name() == u"sheets") {
            inSheets = true;
          } else if (x.name() == u"sheet" && inSheets) {
            QString rid;
            for (const QXmlStreamAttribute& a : x.attributes())
              if (a.name() == u"id") rid = a.value().toString();
            const QString state = Attr(x, QLatin1StringView("state"));
            pending.push_back({Attr(x, QLatin1StringView("name")), rid, !state.isEmpty() && state != QLatin1String("visible")});
          }
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"sheets") {
          inSheets = false;
        }
      }
    }
    if (pending.isEmpty()) {
      why = QStringLiteral("it lists no sheet");
      return false;
    }
    // The workbook's relationships name the sheets' parts, the shared strings and the styles.
    const QString relsName = workbookFolder_ + QStringLiteral("_rels/") + workbookPart.mid(workbookFolder_.size()) +
                             QStringLiteral(".rels");
    QByteArray relBytes;
    if (!ReadPart(relsName, relBytes, why)) return false;
    QHash<QString, QString> rels;
    {
      XmlPump pump(relBytes);
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = relsName + QStringLiteral(": ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        QXmlStreamReader& x = pump.xml();
        if (t == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
          const QString target = ResolveTarget(workbookFolder_, Attr(x, QLatin1StringView("Target")));
          const QString type = Attr(x, QLatin1StringView("Type"));
          rels.insert(Attr(x, QLatin1StringView("Id")), target);
          if (type.endsWith(QLatin1String("/sharedStrings"))) sharedStringsPart_ = target;
          else if (type.endsWith(QLatin1String("/styles"))) stylesPart_ = target;
        }
      }
    }
    for (const Pending& p : pending) {
      const QString part = rels.value(p.rid);
      if (part.isEmpty()) {
        why = QStringLiteral("the sheet \"%1\" has no part").arg(p.name);
        return false;
      }
      sheets_.push_back({p.name, p.hidden});
      sheetParts_.push_back(part);
    }
    return true;
  }

  bool LoadSharedStrings(QString& why) {
    if (stringsLoaded_) return true;
    stringsLoaded_ = true;
    if (sharedStringsPart_.isEmpty()) return true;
    EntryStream in(zip_, sharedStringsPart_, limits_.maxEntryBytes);
    if (!in.ok()) {
      // A workbook whose relationships name a missing string table is damaged only if a cell uses it.
      return true;
    }
    XmlPump pump(in);
    QString text;
    bool inItem = false, inText = false, inPhonetic = false;
    qint64 chars = 0;
    for (;;) {
      const auto t = pump.next();
      if (t == QXmlStreamReader::Invalid) {
        why = QStringLiteral("the shared strings: ") + pump.error();
        return false;
      }
      if (t == QXmlStreamReader::EndDocument) break;
      QXmlStreamReader& x = pump.xml();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView n = x.name();
        if (n == u"si") {
          inItem = true;
          text.clear();
        } else if (inItem && n == u"rPh") {
          inPhonetic = true;
        } else if (inItem && n == u"t" && !inPhonetic) {
          inText = true;
        }
      } else if (t == QXmlStreamReader::Characters) {
        if (inText) text += x.text();
      } else if (t == QXmlStreamReader::EndElement) {
        const QStringView n = x.name();
        if (n == u"t") inText = false;
        else if (n == u"rPh") inPhonetic = false;
        else if (n == u"si") {
          inItem = false;
          chars += text.size();
          if (strings_.size() >= limits_.maxSharedStrings || chars > limits_.maxSharedText) {
            why = QStringLiteral("the shared strings exceed %1 entries or %2 characters")
                      .arg(limits_.maxSharedStrings)
                      .arg(limits_.maxSharedText);
            return false;
          }
          strings_.push_back(DecodeEscapes(text));
        }
      }
    }
    return true;
  }

  bool LoadStyles(QString& why) {
    if (stylesLoaded_) return true;
    stylesLoaded_ = true;
    if (stylesPart_.isEmpty()) return true;
    QByteArray bytes;
    if (!ReadPart(stylesPart_, bytes, why)) return true;  // no styles: no date cells
    XmlPump pump(bytes);
    QHash<int, bool> customDate;
    bool inCellXfs = false, inNumFmts = false;
    for (;;) {
      const auto t = pump.next();
      if (t == QXmlStreamReader::Invalid) {
        why = QStringLiteral("the styles: ") + pump.error();
        return false;
      }
      if (t == QXmlStreamReader::EndDocument) break;
      QXmlStreamReader& x = pump.xml();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView n = x.name();
        if (n == u"numFmts") inNumFmts = true;
        else if (n == u"cellXfs") inCellXfs = true;
        else if (n == u"numFmt" && inNumFmts)
          customDate.insert(Attr(x, QLatin1StringView("numFmtId")).toInt(),
                            IsDateFormatCode(Attr(x, QLatin1StringView("formatCode"))));
        else if (n == u"xf" && inCellXfs) {
          const int id = Attr(x, QLatin1StringView("numFmtId")).toInt();
          dateStyles_.push_back(customDate.contains(id) ? customDate.value(id) : IsBuiltinDateFormat(id));
        }
      } else if (t == QXmlStreamReader::EndElement) {
        if (x.name() == u"numFmts") inNumFmts = false;
        else if (x.name() == u"cellXfs") inCellXfs = false;
      }
    }
    return true;
  }

  bool CellText(const QString& type, const QString& style, const QString& value, const QString& inlineText,
                QString& out, QString& why) {
    if (type == QLatin1String("s")) {
      if (value.isEmpty()) return true;
      bool ok = false;
      const qint64 i = value.trimmed().toLongLong(&ok);
      if (!ok || i < 0 || i >= strings_.size()) {
        why = QStringLiteral("shared string %1 missing").arg(value);
        return false;
      }
      out = strings_[i];
    } else if (type == QLatin1String("inlineStr")) {
      out = DecodeEscapes(inlineText);
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
      out = value;
    } else if (type == QLatin1String("b")) {
      if (!value.isEmpty()) out = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == QLatin1String("d")) {
      const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
      out = d.isValid() ? DateCellText(d.year(), d.month(), d.day()) : value;
    } else {
      if (value.isEmpty()) return true;
      bool ok = false;
      const double v = value.trimmed().toDouble(&ok);
      if (!ok) {
        out = value;
        return true;
      }
      const int s = style.isEmpty() ? 0 : style.toInt();
      out = s >= 0 && s < dateStyles_.size() && dateStyles_[s] ? SerialDateText(v, base1904_) : NumberText(v);
    }
    return true;
  }

  zip_t* zip_;
  ReadLimits limits_;
  QString workbookFolder_, sharedStringsPart_, stylesPart_;
  QStringList sheetParts_;
  bool base1904_ = false;
  bool stringsLoaded_ = false, stylesLoaded_ = false;
  QStringList strings_;
  QVector<bool> dateStyles_;
};

// Legacy .xls (BIFF) workbooks through FreeXL, which holds the whole file while it is open.
class XlsReader final : public WorkbookReader {
 public:
  explicit XlsReader(const void* handle) : handle_(handle) {}
  ~XlsReader() override { freexl_close(handle_); }
  Format format() const override { return Format::Xls; }

  bool Load(QString* error) {
    unsigned int count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
      *error = QStringLiteral("not a workbook: its sheets cannot be listed");
      return false;
    }
    for (unsigned int i = 0; i < count; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(handle_, (unsigned short)i, &name) != FREEXL_OK) {
        *error = QStringLiteral("not a workbook: sheet %1 has no name").arg(i + 1);
        return false;
      }
      sheets_.push_back({QString::fromUtf8(name ? name : ""), false});
    }
    return true;
  }

  bool ReadRows(int index, int columns, const RowVisitor& visit, QString* error) override {
    progress_ = 0;
    if (index < 0 || index >= sheets_.size() || freexl_select_active_worksheet(handle_, (unsigned short)index) != FREEXL_OK) {
      *error = QStringLiteral("the workbook has no sheet %1").arg(index + 1);
      return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK) {
      *error = QStringLiteral("sheet \"%1\" cannot be read").arg(sheets_[index].name);
      return false;
    }
    QStringList cells(columns);
    for (unsigned int r = 0; r < rows; ++r) {
      bool any = false;
      for (int c = 0; c < columns; ++c) {
        cells[c].clear();
        if (c >= cols) continue;
        FreeXL_CellValue v;
        if (freexl_get_cell_value(handle_, r, (unsigned short)c, &v) != FREEXL_OK) {
          *error = QStringLiteral("sheet \"%1\", cell %2%3 cannot be read").arg(sheets_[index].name, ColumnLetters(c)).arg(r + 1);
          return false;
        }
        switch (v.type) {
          case FREEXL_CELL_INT: cells[c] = QString::number(v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: cells[c] = NumberText(v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: cells[c] = QString::fromUtf8(v.value.text_value ? v.value.text_value : ""); break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME: {
            const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value).left(10), Qt::ISODate);
            cells[c] = d.isValid() ? DateCellText(d.year(), d.month(), d.day()) : QString::fromUtf8(v.value.text_value);
            break;
          }
          case FREEXL_CELL_TIME: cells[c] = QString::fromUtf8(v.value.text_value ? v.value.text_value : ""); break;
          default: break;
        }
        any = any || v.type != FREEXL_CELL_NULL;
      }
      progress_ = rows ? int(qint64(r) * 100 / rows) : 0;
      if (any && !visit(int(r) + 1, cells)) return true;
    }
    progress_ = 100;
    return true;
  }

 private:
  const void* handle_;
};

std::unique_ptr<WorkbookReader> OpenZip(zip_t* zip, QString* error, const ReadLimits& limits) {
  auto reader = std::make_unique<XlsxReader>(zip, limits);
  if (!reader->Load(error)) return nullptr;
  return reader;
}

}  // namespace

std::unique_ptr<WorkbookReader> WorkbookReader::Open(const QString& path, QString* error, const ReadLimits& limits) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("the file cannot be read: %1").arg(f.errorString());
    return nullptr;
  }
  const QByteArray head = f.read(8);
  const qint64 size = f.size();
  f.close();
  if (head.startsWith("PK\x03\x04")) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      *error = QStringLiteral("not a workbook: the archive cannot be read (%1)").arg(QString::fromUtf8(zip_error_strerror(&e)));
      zip_error_fini(&e);
      return nullptr;
    }
    return OpenZip(zip, error, limits);
  }
  if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    if (size > limits.maxLegacyFileBytes) {
      *error = QStringLiteral("the file is larger than %1 bytes").arg(limits.maxLegacyFileBytes);
      return nullptr;
    }
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK || !handle) {
      if (handle) freexl_close(handle);
      *error = QStringLiteral("not a workbook: the legacy file cannot be read (code %1)").arg(rc);
      return nullptr;
    }
    auto reader = std::make_unique<XlsReader>(handle);
    if (!reader->Load(error)) return nullptr;
    return reader;
  }
  *error = QStringLiteral("not a workbook: the file is neither an .xlsx nor an .xls workbook");
  return nullptr;
}

std::unique_ptr<WorkbookReader> WorkbookReader::OpenXlsx(const QByteArray& bytes, QString* error,
                                                         const ReadLimits& limits) {
  auto reader = std::make_unique<XlsxReader>(nullptr, limits);
  // The zip source reads the reader's own copy of the bytes, which lives as long as the reader.
  reader->owned = bytes;
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_buffer_create(reader->owned.constData(), zip_uint64_t(reader->owned.size()), 0, &e);
  zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!zip) {
    if (src) zip_source_free(src);
    *error = QStringLiteral("not a workbook: the archive cannot be read (%1)").arg(QString::fromUtf8(zip_error_strerror(&e)));
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  reader->SetZip(zip);
  if (!reader->Load(error)) return nullptr;
  return reader;
}

}  // namespace kf::workbook
