#include "kinfolio/excel/exchange/ExcelExport.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kinfolio/excel/exchange/ExcelTexts.h"
#include "platform/db/TableFile.h"
#include "platform/workbook/WorkbookWriter.h"

namespace kf::excel {
namespace {

using workbook::CellWrite;
using workbook::WorkbookWriter;

struct Stop {};

// The rows of one table in the order of its sheet: key order for the keyed tables (the file's
// order), ascending Person_id for the events, stored order for the multimedia rows.
void VisitRows(db::TableFile& file, LogicalTable table,
               const std::function<bool(const db::FieldValue* values)>& visit) {
  if (table != LogicalTable::Events) {
    bool stopped = false;
    file.scanAll([&](const db::FieldValue* values) {
      if (!stopped && !visit(values)) stopped = true;
    });
    return;
  }
  // Events have no key: sorted by Person_id, keeping the stored order of one person's events. The
  // values are copied into one array and their texts into large chunks that never move.
  struct Event {
    qint64 person;
    int at;
  };
  const size_t fields = size_t(file.schema().fields.size());
  std::vector<Event> order;
  std::vector<db::FieldValue> values;
  std::deque<std::vector<char>> chunks;
  constexpr size_t kChunk = size_t(8) << 20;
  order.reserve(size_t(file.rowCount()));
  values.reserve(size_t(file.rowCount()) * fields);
  bool sorted = true;
  file.scanAll([&](const db::FieldValue* v) {
    const qint64 person = v[0].kind == db::FieldValue::Integer ? v[0].integer : 0;
    if (!order.empty() && person < order.back().person) sorted = false;
    order.push_back({person, int(order.size())});
    for (size_t f = 0; f < fields; ++f) {
      db::FieldValue copy = v[f];
      if (copy.kind == db::FieldValue::Text) {
        const size_t size = size_t(copy.size);
        if (chunks.empty() || chunks.back().capacity() - chunks.back().size() < size) {
          chunks.emplace_back();
          chunks.back().reserve(std::max(kChunk, size));
        }
        std::vector<char>& chunk = chunks.back();
        copy.text = chunk.data() + chunk.size();  // within the reserved room: never moves
        chunk.insert(chunk.end(), v[f].text, v[f].text + size);
      }
      values.push_back(copy);
    }
  });
  if (!sorted)
    std::stable_sort(order.begin(), order.end(), [](const Event& a, const Event& b) { return a.person < b.person; });
  for (const Event& e : order)
    if (!visit(values.data() + size_t(e.at) * fields)) return;
}

}  // namespace

namespace {

// What the export shows its user (see ExportUser).
class ExportReporter {
 public:
  explicit ExportReporter(const ExportUser& user) : user_(user.user), french_(user.french) {}
  void sheetStarted(const ExchangeSheet& sheet) {
    if (!user_) return;
    user_->SetCountCaption(kExportCounter, ExportCounterCaption(sheet.table, french_));
    user_->SetStatus(ExportStatusText(sheet.table, french_));
    user_->SetProgress(0);
    user_->Poll();
  }
  void rowWritten(int index, int count) {
    // Repainting after every row would cost more than the export itself.
    if (!user_ || (index % kPollRows != 0 && index + 1 != count)) return;
    user_->SetCount(kExportCounter, index);
    if (count > 0) user_->SetProgress(int(qint64(index) * 100 / count));
    user_->Poll();
  }
  bool abortPending() const { return user_ && user_->AbortPending(); }

 private:
  static constexpr int kPollRows = 64;
  CommandUser* user_;
  bool french_;
};

}  // namespace

ExportResult ExportWorkbook(const QString& path, const TableFiles& tables, const ExportUser& user) {
  ExportReporter shown(user);
  ExportResult out;
  std::array<std::unique_ptr<db::TableFile>, 6> files;
  QString reading;
  try {
    for (LogicalTable t : kAllTables) {
      reading = tables[int(t)];
      files[int(t)] = db::OpenParadoxTable(reading);
    }
  } catch (const db::DbError& e) {
    out.outcome = ExportResult::Outcome::ReadFailed;
    out.detail = e.message();
    return out;
  }
  // A sheet holds its caption row and at most this many records.
  for (LogicalTable t : kExportOrder)
    if (files[int(t)]->rowCount() > workbook::kMaxRows - 1) {
      out.outcome = ExportResult::Outcome::TooManyRows;
      out.tooLongSheet = SheetFor(t).name;
      out.tooLongRows = files[int(t)]->rowCount();
      return out;
    }

  WorkbookWriter writer(path);
  if (!writer.ok()) {
    out.outcome = ExportResult::Outcome::WriteFailed;
    out.detail = writer.error();
    return out;
  }
  // The sheets are made in the workbook's order and filled in the export's.
  std::array<int, 6> sheetIndex{};
  for (const ExchangeSheet& s : ExchangeSheets()) {
    sheetIndex[int(s.table)] = writer.AddSheet(s.name);
    if (sheetIndex[int(s.table)] < 0) {
      out.outcome = ExportResult::Outcome::WriteFailed;
      out.detail = writer.error();
      return out;
    }
  }

  try {
    for (LogicalTable t : kExportOrder) {
      const ExchangeSheet& sheet = SheetFor(t);
      const int index = sheetIndex[int(t)];
      db::TableFile& file = *files[int(t)];
      reading = file.path();
      for (int c = 0; c < sheet.columns.size(); ++c)
        if (writer.WriteText(index, 0, c, sheet.columns[c].caption) != CellWrite::Written)
          out.refused.push_back({sheet.name, 1, sheet.columns[c].letters});
      const int count = file.rowCount();
      shown.sheetStarted(sheet);
      const int fields = qMin<int>(sheet.columns.size(), file.schema().fields.size());
      int rowIndex = 0;
      bool aborted = false;
      VisitRows(file, t, [&](const db::FieldValue* values) {
        const int row = rowIndex + 1;  // the sheet's row, from 0, below the captions
        for (int c = 0; c < fields; ++c) {
          const db::FieldValue& v = values[c];
          CellWrite w;
          if (sheet.columns[c].kind == ColumnKind::Integer) {
            w = writer.WriteNumber(index, row, c, v.kind == db::FieldValue::Integer ? double(v.integer) : 0.0);
          } else if (v.kind == db::FieldValue::Text) {
            w = writer.WriteText(index, row, c, QByteArray::fromRawData(v.text, v.size));
          } else if (v.kind == db::FieldValue::Integer) {
            w = writer.WriteText(index, row, c, QByteArray::number(v.integer));
          } else {
            continue;  // an empty text is an empty cell
          }
          if (w == CellWrite::Refused) out.refused.push_back({sheet.name, row + 1, sheet.columns[c].letters});
          else if (w == CellWrite::Cut) out.cut.push_back({sheet.name, row + 1, sheet.columns[c].letters});
        }
        shown.rowWritten(rowIndex, count);
        ++rowIndex;
        if (shown.abortPending()) {
          aborted = true;
          return false;
        }
        return true;
      });
      if (aborted) {
        writer.Discard();
        out.outcome = ExportResult::Outcome::Aborted;
        return out;
      }
      if (t == LogicalTable::Persons) out.personRows = rowIndex;
    }
  } catch (const db::DbError& e) {
    out.outcome = ExportResult::Outcome::ReadFailed;
    out.detail = e.message();
    return out;
  }
  if (!writer.Commit()) {
    out.outcome = ExportResult::Outcome::WriteFailed;
    out.detail = writer.error();
  }
  return out;
}

}  // namespace kf::excel
