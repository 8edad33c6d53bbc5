// The Jotbook window: six rich-text pages (persons, events, multimedia, families, sources,
// repositories) kept in the program folder, each with its strip of actions, a clock and the close
// question for pages not saved.
#pragma once
#include <QDateTime>
#include <QLockFile>
#include <QPoint>
#include <QString>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "platform/dbaware/TabSheet.h"
#include "platform/skin/SkinData.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QTextDocument;

namespace kf::jotbook {

inline constexpr int kPageCount = 6;

// The page and backup file names of each tab, in tab order.
struct PageFileName {
  const char* page;
  const char* backup;
};
extern const std::array<PageFileName, kPageCount> kPageFileNames;

// What the settings file gives Jotbook: the language and skin bytes (zero when the file is missing
// or too short for them).
struct JotbookSettings {
  bool opened = false;
  char LanguageCode = 0;
  char SkinActive = 0;
};
JotbookSettings ReadJotbookSettings(const QString& configPath);

// The formats the page actions give the selection (or the text typed next).
enum class PageFormat { Normal, Bold, Red, Blue, Underline };

// Prints a page as one job on the printer in use (without a printer, to a PDF file whose proposed name
// is fileName, the dialogs in French or English); throws std::runtime_error with the reason when it
// cannot, returns without printing when the user cancelled.
void PrintPage(const QTextDocument& page, const QString& jobName, const QString& fileName = QString(),
               bool french = false);

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // One tab: its sheet, editor, strip of buttons and clock labels.
  struct Page {
    TabSheet* sheet = nullptr;
    QTextEdit* editor = nullptr;
    QPushButton *date = nullptr, *normal = nullptr, *bold = nullptr, *red = nullptr, *blue = nullptr,
                *underline = nullptr, *cancel = nullptr, *erase = nullptr, *print = nullptr, *save = nullptr,
                *minimise = nullptr, *close = nullptr;
    QLabel *dateLabel = nullptr, *timeLabel = nullptr;
  };

  // Registry entry and settings file (read only, never changed).
  void FormCreate();
  // Skin, captions, the pages loaded (each page file copied to its backup first), tab 1 current.
  void Show_FP();
  // Takes the lock that keeps a second Jotbook away from the same program folder; false (after
  // telling the user) when another Jotbook holds it.
  bool TakeInstanceLock();

  void affiche_heure();
  void click_reduce();
  void changed_memo(int tab);
  void Close_Click();

  // The ten actions of tab `tab` (0-based, in tab order).
  void click_date(int tab);
  void click_format(int tab, PageFormat format);
  void click_cancel(int tab);
  void click_erase(int tab);
  void click_print(int tab);
  void click_save(int tab);

  QTabWidget* PageControl1 = nullptr;
  std::array<Page, kPageCount> pages;
  QTimer* Timer1 = nullptr;
  SkinData SkinData1;

  char LanguageCode = 0;
  char SkinActive = 0;
  QString ProgramDir;
  QString DataDir;  // the user's data folder: the pages and their backups
  std::array<QString, kPageCount> PagePaths, BackupPaths;
  std::array<int, kPageCount> PageModified{};
  // False for a page whose file exists but could not be read or is too large: it shows empty and
  // read-only, and nothing writes its file.
  std::array<bool, kPageCount> PageAvailable{true, true, true, true, true, true};
  QDateTime LastClockTick;

  // The date and time texts of a moment, as the clock labels show them.
  static QString DateText(const QDateTime& t);
  static QString TimeText(const QDateTime& t);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage(int tab);
  void ApplyCaptions();
  void LoadPage(int tab);
  void SetSaveCancel(int tab, bool enabled);
  void SetPageAvailable(int tab, bool available);
  // Asks about each modified page; true when none is left modified.
  bool AskAboutUnsavedPages();
  bool french() const { return LanguageCode == 'F'; }

  bool DragActive = false;
  QPoint DragStart;
  std::unique_ptr<QLockFile> instanceLock_;
};

}  // namespace kf::jotbook
