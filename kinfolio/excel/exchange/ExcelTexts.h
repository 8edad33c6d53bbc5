// The texts of the workbook export and import, in the language asked for.
#pragma once
#include <QString>

#include "kinfolio/app/common/TableLayouts.h"

namespace kf::excel {

struct ExportResult;
struct ImportResult;

// The export's counter caption and status line while a sheet is written.
QString ExportCounterCaption(LogicalTable sheet, bool french);
QString ExportStatusText(LogicalTable sheet, bool french);
// The result message after a written workbook: what could not go as it stands follows it.
QString ExportDoneText(const ExportResult& result, const QString& path, bool french);

// The import's status line while a sheet is read (none for the multimedia sheet); `name` is the
// workbook's name without its extension, `extension` that extension with its dot.
QString ImportStatusText(LogicalTable sheet, bool french, const QString& name, const QString& extension);
// The summary after a complete import, with what was cut, zeroed, replaced or left below a gap.
QString ImportSummaryText(const ImportResult& result, const QString& path, const QString& newDatabaseName,
                          bool french);
// The message of a failed or refused import.
QString ImportFailureText(const ImportResult& result, const QString& path, bool french);

// A detail of the workbook reader (platform/workbook, in English) in the program's language: each of
// its phrases in French when `french`, the names, numbers and the system's own texts kept.
QString ReaderDetailText(const QString& detail, bool french);

}  // namespace kf::excel
