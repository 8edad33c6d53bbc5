#include "kinfolio/records/RecordListTab.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

void MakeEditButtonRow(QWidget* tab, const EditButtonRow& row) {
  const int by = 604;
  *row.modify.button = MakeButton(tab, row.modify.name, 4, by, 90, 28);
  *row.create.button = MakeButton(tab, row.create.name, 100, by, 90, 28);
  *row.remove.button = MakeButton(tab, row.remove.name, 196, by, 90, 28);
  *row.write.button = MakeButton(tab, row.write.name, 320, by, 90, 28);
  *row.cancel.button = MakeButton(tab, row.cancel.name, 416, by, 90, 28);
}

DBGrid* BuildRecordListTab(QWidget* tab, const char* gridName, const char* dataSource,
                           const QVector<RecordField>& fields, const RecordButtons& b) {
  auto* grid = Place(new DBGrid(tab), gridName, 4, 4, 989, 300);
  grid->setDataSource(QLatin1String(dataSource));
  QVector<DBGridColumn> cols;
  for (const RecordField& f : fields) cols.push_back({QLatin1String(f.field), {}, f.width / 3});
  grid->setColumns(cols);
  int y = 316;
  for (const RecordField& f : fields) {
    *f.label = MakeLabel(tab, f.labelName, 4, y + 3);
    auto* edit = Place(new DBEdit(tab), "", 130, y, f.width, 21);
    edit->setDataSource(QLatin1String(dataSource));
    edit->setDataField(QLatin1String(f.field));
    y += 26;
  }
  MakeEditButtonRow(tab, b.edit);
  *b.print.button = MakeButton(tab, b.print.name, 950, 604, 40, 28, QStringLiteral("Pr"));
  return grid;
}

}  // namespace kf
