// The French and English static texts of the main window and of the language-switched secondary
// windows, one row per text, and the generic assignment of a row's text to its component.
#pragma once
#include <QString>
#include <QVector>

#include <functional>

class QObject;
class QWidget;

namespace kf {

enum class TextProperty {
  Caption,       // label, button, check box, tab sheet, or the window's title
  Hint,          // tool tip
  ColumnTitle,   // title of data-grid column `index`
  Item,          // text of radio-group item `index`
  RowCommaText,  // the header row of a string grid, as a comma text
};

struct LanguageTextRow {
  QString window;     // class name of the window: "TForm1", "TForm12", ...
  QString component;  // object name of the component; empty for the window itself
  TextProperty property;
  int index;  // column or item number for ColumnTitle and Item, else 0
  QString french, english;
};

// Every row, in the order in which they are applied.
const QVector<LanguageTextRow>& LanguageTextTable();

// Assigns every row in the French or English text to the component found by object name inside the
// window that `windowOf` gives for the row's window class; rows for which `skip` says true are left.
// Returns the rows whose component was not found or could not take the text.
int ApplyLanguageTable(bool french, const std::function<QWidget*(const QString&)>& windowOf,
                       const std::function<bool(const LanguageTextRow&)>& skip = {});

// Puts the text into the component as the property says; false when the component has no such text.
bool AssignLanguageText(QObject* target, TextProperty property, int index, const QString& text);

}  // namespace kf
