#include "platform/workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

// libxlsxwriter deflates the parts of the workbook through minizip at zlib's default level. For
// sheets of some hundred thousand rows that level costs more than all the rest of the export, so
// the one minizip entry point that libxlsxwriter calls is wrapped here (the program's definition
// comes before the library's) and asks for zlib's fastest level instead: the file stays a standard
// deflated zip, about a quarter larger. The wrapper forwards everything else unchanged.
extern "C" int zipOpenNewFileInZip4_64(void* file, const char* filename, const void* zipfi, const void* extraLocal,
                                       unsigned sizeLocal, const void* extraGlobal, unsigned sizeGlobal,
                                       const char* comment, int method, int level, int raw, int windowBits,
                                       int memLevel, int strategy, const char* password, unsigned long crcForCrypting,
                                       unsigned long versionMadeBy, unsigned long flagBase, int zip64) {
  using Next = int (*)(void*, const char*, const void*, const void*, unsigned, const void*, unsigned, const char*, int,
                       int, int, int, int, int, const char*, unsigned long, unsigned long, unsigned long, int);
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
  if (!next) return -1;  // minizip's ZIP_ERRNO: libxlsxwriter reports the failed save
  constexpr int kZlibDefault = -1, kZlibFastest = 1;
  return next(file, filename, zipfi, extraLocal, sizeLocal, extraGlobal, sizeGlobal, comment, method,
              level == kZlibDefault ? kZlibFastest : level, raw, windowBits, memLevel, strategy, password,
              crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace kf::workbook {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The first `max` characters (code points) of UTF-8 text, or the text itself when it is not longer.
bool CutToCharacters(QByteArray& utf8, int max) {
  int chars = 0;
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if ((uchar(utf8[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == max) {
      utf8.truncate(i);
      return true;
    }
    ++chars;
  }
  return false;
}

}  // namespace

QByteArray EscapeCellText(const QByteArray& utf8) {
  bool plain = true;
  for (char c : utf8)
    if (uchar(c) < 0x20 && c != '\n' && c != '\t') plain = false;
    else if (c == '_') plain = false;
  if (plain) return utf8;
  QByteArray out;
  out.reserve(utf8.size() + 16);
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (uchar(c) < 0x20 && c != '\n' && c != '\t') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(uchar(c)));
      out.append(buf);
    } else if (c == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && IsHex(utf8[i + 2]) && IsHex(utf8[i + 3]) &&
               IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
      out.append("_x005F_");
    } else {
      out.append(c);
    }
  }
  return out;
}

WorkbookWriter::WorkbookWriter(const QString& path) : path_(path) {
  const QFileInfo target(path);
  // The temporary file is reserved under a unique name in the target's folder, so that the final
  // rename stays within one file system.
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  reserve.setAutoRemove(false);
  if (!reserve.open()) {
    error_ = QStringLiteral("The folder %1 cannot take a new file: %2").arg(target.absolutePath(), reserve.errorString());
    return;
  }
  temp_ = reserve.fileName();
  reserve.close();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  book_ = workbook_new_opt(QFile::encodeName(temp_).constData(), &options);
  if (!book_) {
    QFile::remove(temp_);
    temp_.clear();
    error_ = QStringLiteral("The workbook %1 cannot be started.").arg(path);
  }
}

WorkbookWriter::~WorkbookWriter() { Discard(); }

int WorkbookWriter::AddSheet(const QString& name) {
  if (!book_) return -1;
  lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
  if (!sheet) {
    error_ = QStringLiteral("The sheet \"%1\" cannot be added.").arg(name);
    return -1;
  }
  // The rows of a sheet go to the library's temporary file through stdio: a large buffer, set before
  // the first row is written, spares a system call every 4 KB.
  if (sheet->optimize_tmpfile) setvbuf(sheet->optimize_tmpfile, nullptr, _IOFBF, size_t(1) << 20);
  sheets_.push_back(sheet);
  return int(sheets_.size()) - 1;
}

CellWrite WorkbookWriter::WriteText(int sheet, int row, int column, const QByteArray& utf8) {
  if (!book_ || sheet < 0 || sheet >= int(sheets_.size()) || row < 0 || row >= kMaxRows || column < 0 ||
      column >= kMaxColumns)
    return CellWrite::Refused;
  if (utf8.isEmpty()) return CellWrite::Written;  // an empty text is an empty cell
  QByteArray text = utf8;
  const bool cut = CutToCharacters(text, kMaxTextLength);
  // Escaping makes the stored form longer, never the text the cell holds.
  const QByteArray stored = EscapeCellText(text);
  const lxw_error e = worksheet_write_string(sheets_[size_t(sheet)], lxw_row_t(row), lxw_col_t(column),
                                             stored.constData(), nullptr);
  if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED && stored.size() != text.size()) {
    // The escapes made it too long for the library's own check: store the text as it is.
    const lxw_error again = worksheet_write_string(sheets_[size_t(sheet)], lxw_row_t(row), lxw_col_t(column),
                                                   text.constData(), nullptr);
    if (again != LXW_NO_ERROR) return CellWrite::Refused;
  } else if (e != LXW_NO_ERROR) {
    return CellWrite::Refused;
  }
  return cut ? CellWrite::Cut : CellWrite::Written;
}

CellWrite WorkbookWriter::WriteNumber(int sheet, int row, int column, double value) {
  if (!book_ || sheet < 0 || sheet >= int(sheets_.size()) || row < 0 || row >= kMaxRows || column < 0 ||
      column >= kMaxColumns)
    return CellWrite::Refused;
  return worksheet_write_number(sheets_[size_t(sheet)], lxw_row_t(row), lxw_col_t(column), value, nullptr) ==
                 LXW_NO_ERROR
             ? CellWrite::Written
             : CellWrite::Refused;
}

bool WorkbookWriter::Commit() {
  if (!book_) {
    if (error_.isEmpty()) error_ = QStringLiteral("The workbook %1 was not started.").arg(path_);
    return false;
  }
  const lxw_error e = workbook_close(book_);  // frees the workbook whatever the result
  book_ = nullptr;
  sheets_.clear();
  if (e != LXW_NO_ERROR) {
    error_ = QStringLiteral("The workbook %1 cannot be written: %2").arg(path_, QString::fromUtf8(lxw_strerror(e)));
    QFile::remove(temp_);
    temp_.clear();
    return false;
  }
  // The temporary file was made private; the workbook gets the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(QFile::encodeName(temp_).constData(), 0666 & ~mask);
  if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0) {
    error_ = QStringLiteral("The workbook cannot be saved as %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(temp_);
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void WorkbookWriter::Discard() {
  if (book_) {
    // Freed without being closed: nothing of the workbook is written out.
    lxw_workbook_free(book_);
    book_ = nullptr;
  }
  sheets_.clear();
  if (!temp_.isEmpty()) {
    QFile::remove(temp_);
    temp_.clear();
  }
}

}  // namespace kf::workbook
