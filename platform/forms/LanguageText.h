// Texts of a window in two languages, one row per text, and their generic assignment to the
// components found by object name.
#pragma once
#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <utility>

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

// Appends rows to a table: the window is set once, then its components' texts follow.
class LanguageTableBuilder {
 public:
  explicit LanguageTableBuilder(QVector<LanguageTextRow>& rows) : rows_(rows) {}
  void window(const char* w) { window_ = QLatin1String(w); }
  void add(const char* comp, TextProperty p, int index, const char* fr, const char* en) {
    rows_.push_back({window_, QLatin1String(comp), p, index, QString::fromUtf8(fr), QString::fromUtf8(en)});
  }
  void caption(const char* comp, const char* fr, const char* en) { add(comp, TextProperty::Caption, 0, fr, en); }
  void hint(const char* comp, const char* fr, const char* en) { add(comp, TextProperty::Hint, 0, fr, en); }
  void item(const char* comp, int i, const char* fr, const char* en) { add(comp, TextProperty::Item, i, fr, en); }
  void column(const char* comp, int i, const char* fr, const char* en) {
    add(comp, TextProperty::ColumnTitle, i, fr, en);
  }
  void headerRow(const char* comp, const char* fr, const char* en) {
    add(comp, TextProperty::RowCommaText, 0, fr, en);
  }
  // Several components sharing one text.
  void captions(std::initializer_list<const char*> comps, const char* fr, const char* en) {
    for (const char* c : comps) caption(c, fr, en);
  }
  void hints(std::initializer_list<const char*> comps, const char* fr, const char* en) {
    for (const char* c : comps) hint(c, fr, en);
  }
  // Columns given by their titles in order.
  void columns(const char* comp, std::initializer_list<std::pair<const char*, const char*>> titles) {
    int i = 0;
    for (const auto& t : titles) column(comp, i++, t.first, t.second);
  }

 private:
  QVector<LanguageTextRow>& rows_;
  QString window_;
};

// Assigns every row of `table` in the French or English text to the component found by object name
// inside the window that `windowOf` gives for the row's window class; rows for which `skip` says true
// are left. Returns the number of rows whose component was not found or could not take the text.
int ApplyLanguageTable(const QVector<LanguageTextRow>& table, bool french,
                       const std::function<QWidget*(const QString&)>& windowOf,
                       const std::function<bool(const LanguageTextRow&)>& skip = {});

// Puts the text into the component as the property says; false when the component has no such text.
bool AssignLanguageText(QObject* target, TextProperty property, int index, const QString& text);

}  // namespace kf
