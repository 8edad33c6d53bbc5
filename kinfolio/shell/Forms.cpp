/*
 * Creates, finds and destroys the program's global windows from one static table of slots. The row
 * order is the creation order and destruction walks it backwards, so a window can count on those
 * of earlier rows from its constructor to its destructor; moving a row changes both. The chart and
 * report objects are installed before the first window is created and withdrawn after the last one
 * is deleted.
 */
#include "kinfolio/shell/Forms.h"

#include "kinfolio/app/DataModule.h"

#include <QApplication>
#include <QWidget>

#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/charts/ChartWindowSet.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/gedcom/SubmitterDialog.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PersonSheet.h"
#include "kinfolio/publish/PersonListReport.h"
#include "kinfolio/publish/EventListReport.h"
#include "kinfolio/publish/PrintoutCommands.h"
#include "kinfolio/persons/EventDetailsWindow.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/shell/AboutBox.h"
#include "kinfolio/shell/DatabaseNameDialog.h"
#include "kinfolio/shell/ConfigurationDialog.h"

namespace kf {

namespace {

// One window slot: its class, its instance name and how to create and reach it.
struct FormSlot {
  const char* className;
  const char* instanceName;
  void (*create)();
  // Null for the data module, which has a slot to fix its place in the order but is no widget.
  QWidget* (*window)();
  void (*clear)();
};

// Instance is a reference parameter, so each instantiation works on one global pointer. The
// lambdas capture nothing, which lets them convert to the plain function pointers of FormSlot.
template <class T, T*& Instance>
FormSlot Slot(const char* className, const char* instanceName) {
  // The global is assigned only after the constructor returns: code run inside it cannot yet reach
  // its own window through Instance.
  return {className, instanceName, [] { Instance = new T; }, [] { return static_cast<QWidget*>(Instance); },
          [] {
            // Deleting null does nothing, so clearing a slot twice is harmless.
            delete Instance;
            Instance = nullptr;
          }};
}

const FormSlot* Slots(int& count) {
  // Built at the first call and kept until the program ends, so the returned pointer stays valid.
  static const FormSlot table[] = {
      Slot<TForm1, Form1>("TForm1", "Form1"),
      Slot<TForm2, Form2>("TForm2", "Form2"),
      {"TDM", "DM", CreateDataModule, [] { return static_cast<QWidget*>(nullptr); }, DestroyDataModule},
      Slot<TForm3, Form3>("TForm3", "Form3"),
      Slot<TForm4, Form4>("TForm4", "Form4"),
      Slot<TForm5, Form5>("TForm5", "Form5"),
      Slot<TForm6, Form6>("TForm6", "Form6"),
      Slot<TForm7, Form7>("TForm7", "Form7"),
      Slot<TForm8, Form8>("TForm8", "Form8"),
      Slot<TForm9, Form9>("TForm9", "Form9"),
      Slot<TForm10, Form10>("TForm10", "Form10"),
      Slot<TForm11, Form11>("TForm11", "Form11"),
      Slot<TForm12, Form12>("TForm12", "Form12"),
      Slot<TForm13, Form13>("TForm13", "Form13"),
      Slot<TForm14, Form14>("TForm14", "Form14"),
      Slot<TForm_Print_2, Form_Print_2>("TForm_Print_2", "Form_Print_2"),
      Slot<TForm_Print_1, Form_Print_1>("TForm_Print_1", "Form_Print_1"),
      Slot<TForm15, Form15>("TForm15", "Form15"),
      Slot<TForm16, Form16>("TForm16", "Form16"),
      Slot<TForm17, Form17>("TForm17", "Form17"),
      Slot<TForm18, Form18>("TForm18", "Form18"),
      Slot<TForm19, Form19>("TForm19", "Form19"),
      Slot<TForm20, Form20>("TForm20", "Form20"),
      Slot<TForm21, Form21>("TForm21", "Form21"),
  };
  count = int(std::size(table));
  return table;
}

}  // namespace

QStringList CreateAllForms() {
  int n = 0;
  const FormSlot* all = Slots(n);
  QStringList created;
  SetCharts(&ChartWindowSet());
  SetReports(&PublishPrintouts());
  for (int i = 0; i < n; ++i) {
    all[i].create();
    created << QLatin1String(all[i].instanceName);
  }
  return created;
}

void DestroyAllForms() {
  int n = 0;
  const FormSlot* all = Slots(n);
  for (int i = n - 1; i >= 0; --i) all[i].clear();
  SetCharts(nullptr);
  SetReports(nullptr);
}

void UseDesignFont() {
  QFont font = QApplication::font();
  // A size in pixels, unlike one in points, does not follow the screen's resolution setting; the
  // font family is kept.
  font.setPixelSize(11);
  QApplication::setFont(font);
}

// The comparison is case-sensitive. "TDM" matches a row but still gives null, as an unknown name
// does.
QWidget* WindowByClassName(const QString& className) {
  int n = 0;
  const FormSlot* all = Slots(n);
  for (int i = 0; i < n; ++i)
    if (className == QLatin1String(all[i].className)) return all[i].window();
  return nullptr;
}

}  // namespace kf
