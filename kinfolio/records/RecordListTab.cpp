#include "kinfolio/records/RecordListTab.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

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
  const int by = 604;
  *b.modify = MakeButton(tab, b.modifyName, 4, by, 90, 28);
  *b.create = MakeButton(tab, b.createName, 100, by, 90, 28);
  *b.remove = MakeButton(tab, b.removeName, 196, by, 90, 28);
  *b.write = MakeButton(tab, b.writeName, 320, by, 90, 28);
  *b.cancel = MakeButton(tab, b.cancelName, 416, by, 90, 28);
  *b.print = MakeButton(tab, b.printName, 950, by, 40, 28, QStringLiteral("Pr"));
  return grid;
}

}  // namespace kf
