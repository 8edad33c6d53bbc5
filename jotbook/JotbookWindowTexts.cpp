/*
 * Holds the component numbers of the six notepad pages and builds their French and English
 * captions from them. The button rows take their names from the number table, so a button
 * renumbered there keeps its captions. The rows are made once, at the first request, and the same
 * list is handed out after that.
 */
#include "jotbook/JotbookWindowTexts.h"

namespace kf::jotbook {

// The numbers follow no single pattern: on the first tab underline is Button20, past save at
// Button19, and the fourth tab holds Button1 to Button10.
const PageComponentNames kPageComponents[6] = {
    {11, 12, 13, 14, 15, 20, 16, 17, 18, 19, 2, 1, 3, 4, "RichEdit2"},
    {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 3, 4, 5, 6, "RichEdit3"},
    {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 5, 6, 7, 8, "RichEdit4"},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 7, 8, 1, 2, "RichEdit1"},
    {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 9, 10, 9, 10, "RichEdit5"},
    {51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 11, 12, 11, 12, "RichEdit6"},
};

namespace {

// Both texts are decoded as UTF-8, which accented captions such as the third tab's need.
void Caption(QVector<LanguageTextRow>& rows, const QString& component, const char* fr, const char* en) {
  rows.push_back({QStringLiteral("TForm1"), component, TextProperty::Caption, 0, QString::fromUtf8(fr),
                  QString::fromUtf8(en)});
}

QString ButtonName(int n) { return QStringLiteral("Button%1").arg(n); }

QVector<LanguageTextRow> MakeRows() {
  QVector<LanguageTextRow> rows;
  const char* tabs[6][2] = {{"Personnes", "Persons"}, {"Evenements", "Events"},  {"Multimédia", "Multimedia"},
                            {"Familles", "Families"},  {"Sources", "Sources"}, {"Conservatoires", "Repositories"}};
  for (int t = 0; t < 6; ++t) Caption(rows, QStringLiteral("TabSheet%1").arg(t + 1), tabs[t][0], tabs[t][1]);
  Caption(rows, QStringLiteral("Label6"), "Heure", "Time");
  for (int t = 0; t < 6; ++t) {
    const PageComponentNames& c = kPageComponents[t];
    Caption(rows, ButtonName(c.bold), "Gras", "Bold");
    Caption(rows, ButtonName(c.red), "Rouge", "Red");
    Caption(rows, ButtonName(c.blue), "Bleu", "Blue");
    Caption(rows, ButtonName(c.underline), "Souli.", "Underl.");
    // The last two tabs, t = 4 and 5, write the French caption with a final point.
    Caption(rows, ButtonName(c.cancel), t < 4 ? "Annule" : "Annule.", "Cancel");
    Caption(rows, ButtonName(c.erase), "Efface", "Erase");
    Caption(rows, ButtonName(c.print), "Imprime", "Print");
    Caption(rows, ButtonName(c.save), "Enreg.", "Save");
  }
  return rows;
}

}  // namespace

const QVector<LanguageTextRow>& JotbookLanguageRows() {
  static const QVector<LanguageTextRow> rows = MakeRows();
  return rows;
}

}  // namespace kf::jotbook
