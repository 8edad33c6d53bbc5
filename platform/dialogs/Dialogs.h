// Every modal interaction of the programs: message boxes, questions, file and folder pickers and
// modal windows. Tests install FakeDialogs so that no test ever blocks on a window.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace kf {

enum class MsgIcon { None, Information, Warning, Error, Question };

struct MessageRequest {
  MsgIcon icon = MsgIcon::None;
  QString title;
  QString text;
  QStringList buttons{QStringLiteral("OK")};  // labels, left to right
  int defaultButton = 0;
  int escapeButton = -1;  // the button that Esc or the close box means; -1: none (closing gives -1)
};

struct FileRequest {
  enum Mode { Open, Save };
  Mode mode = Open;
  QString title;
  QString initialDir;    // folder the dialog starts in
  QString fileName;      // proposed file name
  QString filter;        // Qt filter text: "Kinfolio (*.kfo);;All (*)"
  QString defaultSuffix; // added to a typed name without one (save dialogs)
  bool overwritePrompt = false;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Shows a message box; returns the index of the pressed button, or -1 when it was closed.
  virtual int Message(const MessageRequest& request) = 0;
  // A file dialog; the chosen absolute path, or nothing when cancelled.
  virtual std::optional<QString> ChooseFile(const FileRequest& request) = 0;
  // A folder dialog; the chosen folder (ending with "/"), or nothing when cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir) = 0;
  // Shows one of the programs' own windows modally; returns its result code.
  virtual int ExecModal(QDialog& dialog) = 0;

  // Conveniences over Message().
  void Error(const QString& text, const QString& title = QString());
  void Information(const QString& text, const QString& title = QString());
  void Warning(const QString& text, const QString& title = QString());
  void Plain(const QString& text, const QString& title = QString());
  // OK/Cancel question with relabelled buttons; true for the first button.
  bool Ask(const QString& text, const QString& okLabel, const QString& cancelLabel,
           MsgIcon icon = MsgIcon::Question, const QString& title = QString());
};

// The service in use: real Qt dialogs unless a test installed another.
DialogService& Dialogs();
// Installs a service (nullptr restores the real one); returns the previous one.
DialogService* SetDialogs(DialogService* service);
// Parent window of the real dialogs when no window of the program is active (the main window); may
// be null.
void SetDialogParent(QWidget* parent);
// The window a real dialog belongs to: the active modal window, else the shown window the user last
// pressed a key or a mouse button in, else the active window, else the shown window that was active
// last, else the parent set above. A box opens above that window and
// above every stay-on-top window of the program, never underneath, and gives the focus back to it
// when it closes.
QWidget* DialogOwner();
// Starts following which window of the program the user works in, for DialogOwner (GuardedApplication calls
// it once the application exists).
void FollowActiveWindows();

// Scripted answers for tests. Requests are recorded; each answer is taken from the front of its queue.
// A request with no scripted answer is recorded in `unexpected` and answered as cancelled
// (message: the escape button, or -1; file/folder: nothing; modal window: rejected).
class FakeDialogs : public DialogService {
 public:
  int Message(const MessageRequest& request) override;
  std::optional<QString> ChooseFile(const FileRequest& request) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir) override;
  int ExecModal(QDialog& dialog) override;

  std::deque<int> messageAnswers;
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<QString>> folderAnswers;
  // Runs against the shown window (it may click its buttons) and returns its result code.
  std::deque<std::function<int(QDialog&)>> modalAnswers;

  QVector<MessageRequest> messages;
  QVector<FileRequest> files;
  QStringList folders;
  QStringList modals;  // object names of the windows shown modally
  QStringList unexpected;
};

// Installs a FakeDialogs for the lifetime of the object.
class ScopedFakeDialogs {
 public:
  ScopedFakeDialogs() : previous_(SetDialogs(&fake)) {}
  ~ScopedFakeDialogs() { SetDialogs(previous_); }
  FakeDialogs fake;

 private:
  DialogService* previous_;
};

}  // namespace kf
