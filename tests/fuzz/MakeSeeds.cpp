// Writes the seed corpora of the fuzz targets into <out>/paradox, <out>/gedcom, <out>/restore and <out>/workbook:
// the six table layouts empty (as the templates are) and with rows and memos of every size, the
// sample GEDCOM files, backup zips and small workbooks.
//   make_seeds <out> <folder of sample .ged files>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// A file that is missing or cannot be opened gives an empty array. ParadoxSeeds relies on this: a
// table without a .mb or .px still gets its part in the joined seed, with length 0, so the other
// parts keep their places.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must already exist, because opening a file does not create it and a failed open
// writes nothing; main makes the folders first.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The values depend on the id and the field alone, so repeated runs build the same rows. A number
// in the first column is the id itself, later ones are id % 7: id 9 gives 9, then 2.
kf::db::Row SampleRow(const kf::db::TableSchema& s, qint64 id) {
  kf::db::Row row;
  for (int i = 0; i < s.fields.size(); ++i) {
    const kf::db::FieldDef& f = s.fields[i];
    if (f.type == kf::db::FieldType::Number) {
      row << QVariant(i == 0 ? id : id % 7);
    } else if (f.type == kf::db::FieldType::Alpha) {
      // The accented first letter puts a character outside ASCII into the field, and the cut keeps
      // the text within the field's width.
      row << QVariant(QStringLiteral("Émile %1").arg(id).left(f.size));
    } else {
      // ParadoxSeeds passes multiples of 3, so the lengths run backwards: id 3 gives 2049, 6 gives
      // 300, 9 gives 5 and 12 gives 0. A table of 3 rows therefore has no empty memo, one of 25
      // has.
      const int lengths[] = {0, 5, 300, 2049};
      const int len = lengths[id % 4];
      // The pattern is at least 10 characters long, so len / 8 + 1 copies always reach the length
      // before the cut: 300 takes 38 copies, 380 characters or more. Length 0 becomes a null
      // value, not an empty text.
      row << (len ? QVariant(QStringLiteral("Note é€ %1 ").arg(id).repeated(len / 8 + 1).left(len)) : QVariant());
    }
  }
  return row;
}

void ParadoxSeeds(const QString& out) {
  QTemporaryDir tmp;
  int n = 0;
  for (kf::LogicalTable t : kf::kAllTables) {
    for (int rows : {0, 3, 25}) {
      const QString base = tmp.path() + QStringLiteral("/T%1").arg(n);
      kf::db::CreateParadoxTable(base, kf::TableLayout(t));
      {
        // The table lives in this inner block, so it is closed before its files are read back for
        // the seed.
        auto table = kf::db::OpenParadoxTable(base);
        table->beginBatch();
        for (int id = 1; id <= rows; ++id) table->insertRow(SampleRow(kf::TableLayout(t), id * 3));
        table->commitBatch();
        // Rows count from 0: of 3 rows index 1 goes, of 25 index 12. An empty table has nothing to
        // delete.
        if (rows) table->deleteRow(rows / 2);  // a freed memo
      }
      // The order .db, .mb, .px is the one in which the Paradox targets take the parts from
      // SplitInput; change it in both places or the seeds are read as the wrong files.
      const QByteArray seed = kf::fuzz::JoinInput({Read(base + QStringLiteral(".db")), Read(base + QStringLiteral(".mb")),
                                                   Read(base + QStringLiteral(".px"))});
      // The number moves on only here, after both the temporary table and the seed have used it.
      Write(out + QStringLiteral("/paradox/seed%1").arg(n++), seed);
    }
  }
}

// Each entry holds its own name as its content, which is enough where names and paths are what is
// tested.
void Zip(const QString& path, const QStringList& names) {
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (!za) return;
  // libzip does not copy a source buffer and reads it only in zip_close, so the bytes must live
  // until then. When the vector grows, the arrays move but their heap data stays where it is, so
  // pointers already handed over remain valid.
  std::vector<QByteArray> keep;
  for (const QString& name : names) {
    keep.push_back(name.toUtf8());
    zip_source_t* src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
    zip_file_add(za, keep.back().constData(), src, ZIP_FL_ENC_UTF_8);
  }
  zip_close(za);
}

void RestoreSeeds(const QString& out) {
  QStringList names;
  // The same 15 names that RestoreFuzz asks for, so that its named extraction finds matching
  // entries in this seed.
  for (const char* s : {".kfo", "_E.db", "_F.db", "_M.db", "_P.db", "_R.db", "_S.db", "_E.mb", "_F.mb", "_P.mb",
                        "_S.mb", "_F.px", "_P.px", "_R.px", "_S.px"})
    names << QStringLiteral("Smith") + QLatin1String(s);
  Zip(out + QStringLiteral("/restore/backup.zip"), names);
  // One name climbs out of the folder, one lies in a subfolder, one ends like a folder, and one is
  // longer than the 255 bytes Linux file systems usually allow.
  Zip(out + QStringLiteral("/restore/hostile.zip"), {QStringLiteral("../Smith_P.db"), QStringLiteral("a/Smith_F.db"),
                                                      QStringLiteral("x/"), QString(300, QLatin1Char('n'))});
}

}  // namespace

// Pages with every control the reader knows, a damaged one and a plain text.
void RtfSeeds(const QString& out) {
  // Four seeds: the first three literals join into one. The second leaves its groups open, and the
  // third announces far more binary bytes than follow it.
  const char* seeds[] = {
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}{\\f1 Arial;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20 a\\b b\\b0\\i i\\ul u\\ulnone\\strike s"
      "\\cf1 r\\cf0\\par\\f1\\fs28 caf\\'e9 \\u8364?\\uc2\\u321\\'a3\\'a3\\line\\tab{\\*\\x y}{\\info z}\\bin3 abc}",
      "{\\rtf1 {\\b unbalanced {\\i deeper",
      "{\\rtf1 \\u-1 \\'zz \\bin99999999",
      "plain text\nsecond line"};
  int n = 0;
  for (const char* s : seeds) Write(out + QStringLiteral("/rtf/seed%1").arg(n++), QByteArray(s));
}

// Hand-made workbooks: shared, inline and rich strings, a date style, cells with and without
// references, a hidden sheet.
void WorkbookSeeds(const QString& out) {
  const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // The parts refer to each other by position and id, so edit them together. In sheet1, s="1"
  // picks the second xf, whose format 164 is a date, so 7012 stands for 13 March 1919; AC2 jumps
  // to column 29. The two sheet targets differ on purpose in form, one relative and one from the
  // package root.
  const std::vector<std::pair<QByteArray, QByteArray>> parts = {
      {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook " + ns + "><workbookPr date1904=\"0\"/><sheets><sheet name=\"Persons\" sheetId=\"1\" "
                          "r:id=\"rId1\"/><sheet name=\"Events\" sheetId=\"2\" r:id=\"rId2\" state=\"hidden\"/>"
                          "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", "<sst " + ns + "><si><t>Person id</t></si><si><r><t>Bron</t></r><r><t>të_x000D_</t></r>"
                               "<rPh><t>x</t></rPh></si></sst>"},
      {"xl/styles.xml", "<styleSheet " + ns + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"d mmm yyyy\"/></numFmts>"
                        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                   "<row r=\"2\"><c r=\"A2\"><v>12</v></c><c t=\"s\"><v>1</v></c><c s=\"1\"><v>7012</v></c>"
                                   "<c r=\"AC2\" t=\"inlineStr\"><is><t>&amp;é</t></is></c></row><row><c t=\"b\"><v>1</v></c>"
                                   "</row></sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet " + ns + "><sheetData><row r=\"3\"><c r=\"B3\"><v>1.5E3</v></c></row>"
                                   "</sheetData></worksheet>"},
  };
  zip_t* za = zip_open(QFile::encodeName(out + QStringLiteral("/workbook/seed1.xlsx")).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (!za) return;
  for (const auto& [name, bytes] : parts) {
    zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    // Stored, not deflated, so that the fuzzer's changes reach the XML.
    const zip_int64_t index = zip_file_add(za, name.constData(), src, 0);
    if (index >= 0) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  // The archive is written here from the buffers in parts, which must still be alive.
  zip_close(za);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  // The writers below do not create folders, so these come first; a new kind of seed needs its
  // name in this list.
  for (const char* sub : {"paradox", "gedcom", "restore", "workbook", "rtf"}) QDir().mkpath(out + QLatin1Char('/') + QLatin1String(sub));
  ParadoxSeeds(out);
  RestoreSeeds(out);
  WorkbookSeeds(out);
  RtfSeeds(out);
  const QDir ged(QString::fromLocal8Bit(argv[2]));
  // QFile::copy does not overwrite, so a sample already in the output folder stays as it is on a
  // second run, while the generated seeds are written anew.
  for (const QString& name : ged.entryList({QStringLiteral("*.ged")}, QDir::Files))
    QFile::copy(ged.filePath(name), out + QStringLiteral("/gedcom/") + name);
  return 0;
}
