/*
 * Puts a table of French and English texts into the widgets of the program's windows.
 * ApplyLanguageTable goes through the rows, finds the target by object name and hands it with the
 * chosen text to AssignLanguageText, which dispatches on the property kind and then on the
 * widget's class. A false result is logged and counted, and the loop goes on with the next row.
 */
#include "platform/forms/LanguageText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

int ApplyLanguageTable(const QVector<LanguageTextRow>& table, bool french, const std::function<QWidget*(const QString&)>& windowOf,
                       const std::function<bool(const LanguageTextRow&)>& skip) {
  int missing = 0;
  for (const LanguageTextRow& row : table) {
    if (skip && skip(row)) continue;
    QWidget* window = windowOf(row.window);
    // A null window gives a null target, which AssignLanguageText turns down, so the row counts as
    // missing. An empty component name means the window itself.
    QObject* target = !window || row.component.isEmpty() ? window : window->findChild<QObject*>(row.component);
    if (!AssignLanguageText(target, row.property, row.index, french ? row.french : row.english)) {
      qWarning("No component for the text of %s.%s", qPrintable(row.window), qPrintable(row.component));
      ++missing;
    }
  }
  return missing;
}

bool AssignLanguageText(QObject* target, TextProperty property, int index, const QString& text) {
  auto* widget = qobject_cast<QWidget*>(target);
  if (!widget) return false;
  switch (property) {
    case TextProperty::Hint:
      widget->setToolTip(text);
      return true;
    case TextProperty::ColumnTitle:
      if (auto* grid = qobject_cast<DBGrid*>(widget); grid && index < grid->columnCount()) {
        grid->setColumnTitle(index, text);
        return true;
      }
      return false;
    case TextProperty::Item:
      if (auto* group = qobject_cast<RadioGroup*>(widget); group && index < group->itemCount()) {
        group->setItem(index, text);
        return true;
      }
      return false;
    case TextProperty::RowCommaText:
      if (auto* grid = qobject_cast<StringGrid*>(widget)) {
        grid->setRowCommaText(0, text);
        return true;
      }
      return false;
    case TextProperty::Caption:
      if (auto* sheet = qobject_cast<TabSheet*>(widget)) {
        sheet->setCaption(text);
      } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
        // Place sets autoSize when no width was given; such a label must be fitted again or a
        // longer text would be cut. A label of fixed size keeps its geometry.
        if (label->property("autoSize").toBool()) FitLabel(label);
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
      } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
      } else if (widget->isWindow()) {
        widget->setWindowTitle(text);
      } else {
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace kf
