/*
 * Builds small .xlsx files in memory for tests. WorkbookParts turns sheet descriptions into named
 * XML parts, and ZipOf packs such a list with libzip by way of a temporary file and returns the
 * bytes. As the two are separate steps, parts can be changed or added between them. The number i +
 * 1 ties a sheet's entry in the workbook, its relationship and its part name together, so the
 * three must stay in step.
 */
#include "XlsxParts.h"

#include <QTemporaryDir>
#include <QFile>

#include <zip.h>

namespace kf::test {

QByteArray ZipOf(const Parts& parts) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("w.zip")));
  int code = 0;
  zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // An empty array tells the caller that the archive could not be created.
  if (!z) return {};
  // libzip does not copy these buffers and reads them only in zip_close, so they have to stay
  // alive until then. The 0 passed to zip_source_buffer leaves their ownership here.
  QVector<QByteArray> keep;
  keep.reserve(parts.size());
  for (const auto& [name, bytes] : parts) {
    keep.push_back(bytes);
    zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
    // With the overwrite flag a name given twice replaces the earlier entry instead of failing.
    zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE);
  }
  // The archive reaches the disk only here, so the file can be read back only afterwards.
  zip_close(z);
  QFile f(QString::fromLocal8Bit(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Names, states and XML fragments are inserted as they stand, so a caller must escape what XML
// requires.
Parts WorkbookParts(const QVector<SheetPart>& sheets, const QByteArray& sharedStrings, const QByteArray& styles) {
  const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const QByteArray relNs = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
  const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  Parts parts;
  parts.push_back({QStringLiteral("[Content_Types].xml"),
                   "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
  parts.push_back({QStringLiteral("_rels/.rels"), "<?xml version=\"1.0\"?><Relationships " + relNs +
                                                      "><Relationship Id=\"rId1\" Type=\"" + relType +
                                                      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  QByteArray book = "<?xml version=\"1.0\"?><workbook " + ns + "><sheets>";
  QByteArray rels = "<?xml version=\"1.0\"?><Relationships " + relNs + ">";
  for (int i = 0; i < sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    // The state attribute is left out for a visible sheet, whose state is empty.
    book += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"" +
            (sheets[i].state.isEmpty() ? QByteArray() : " state=\"" + sheets[i].state.toUtf8() + "\"") + "/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet" + n +
            ".xml\"/>";
    parts.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                     "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheets[i].sheetData +
                         "</sheetData></worksheet>"});
  }
  book += "</sheets></workbook>";
  if (!sharedStrings.isEmpty()) {
    rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.push_back({QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>"});
  }
  if (!styles.isEmpty()) {
    // This target is absolute within the package, while the others are relative to xl/.
    rels += "<Relationship Id=\"rIdY\" Type=\"" + relType + "styles\" Target=\"/xl/styles.xml\"/>";
    parts.push_back({QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>"});
  }
  rels += "</Relationships>";
  // These two come last because the loop and the optional parts above add to them.
  parts.push_back({QStringLiteral("xl/workbook.xml"), book});
  parts.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
  return parts;
}

}  // namespace kf::test
