#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "platform/dialogs/Connect.h"
#include "platform/dialogs/WindowHints.h"

namespace kf {

void DialogService::Error(const QString& text, const QString& title) {
  Message({MsgIcon::Error, title, text, {QStringLiteral("OK")}, 0, 0});
}
void DialogService::Information(const QString& text, const QString& title) {
  Message({MsgIcon::Information, title, text, {QStringLiteral("OK")}, 0, 0});
}
void DialogService::Warning(const QString& text, const QString& title) {
  Message({MsgIcon::Warning, title, text, {QStringLiteral("OK")}, 0, 0});
}
void DialogService::Plain(const QString& text, const QString& title) {
  Message({MsgIcon::None, title, text, {QStringLiteral("OK")}, 0, 0});
}
bool DialogService::Ask(const QString& text, const QString& okLabel, const QString& cancelLabel, MsgIcon icon,
                        const QString& title) {
  return Message({icon, title, text, {okLabel, cancelLabel}, 0, 1}) == 0;
}

namespace {

QPointer<QWidget> g_parent;
// The program's windows, the latest first, that the user pressed a key or a mouse button in, and
// those that were made active: the window that opened a box is the last one the user worked in
// (the window manager may meanwhile have given the focus to another, or not yet to the one just
// shown), else the one active last.
QList<QPointer<QWidget>> g_worked, g_activated;
constexpr int kRecentKept = 16;

bool CanOwn(const QWidget* w) {
  if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

void Remember(QList<QPointer<QWidget>>& list, QWidget* window) {
  if (!CanOwn(window)) return;
  list.removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
  list.prepend(window);
  while (list.size() > kRecentKept) list.removeLast();
}

QWidget* FirstShown(const QList<QPointer<QWidget>>& list) {
  for (const QPointer<QWidget>& w : list)
    if (CanOwn(w)) return w;
  return nullptr;
}

// Notes the window of each key and mouse press.
class InputWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::KeyPress) && watched->isWidgetType())
      Remember(g_worked, static_cast<QWidget*>(watched)->window());
    return false;
  }
};

// A box without a title of its own carries the name of the program that shows it.
QString DefaultTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Kinfolio") : name;
}

bool StaysOnTop(const QWidget* w) { return w && (w->window()->windowFlags() & Qt::WindowStaysOnTopHint); }

// A box or a modal window is answered before anything else of the program: the window manager shows
// it above its owner and above every other window of the program, the ones that stay on top
// included, so that it is never hidden beneath a window that then takes no click. As a window of
// its owner (its transient parent) it opens over it; it stays on top itself while its owner or any
// shown window of the program does. A window that stays on top by design keeps doing so.
void KeepAboveProgramWindows(QWidget& window, QWidget* owner) {
  bool otherOnTop = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!otherOnTop && w != &window && CanOwn(w) && StaysOnTop(w)) otherOnTop = true;
  if ((otherOnTop || StaysOnTop(owner)) && !(window.windowFlags() & Qt::WindowStaysOnTopHint))
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The native window is made now, so that what is said of it below holds when it maps.
  window.winId();
  QWindow* handle = window.windowHandle();
  if (!handle || !owner || owner->window() == &window) return;
  if (!StaysOnTop(owner) && otherOnTop) {
    // A window manager keeps a modal window of a window that does not stay on top in that window's
    // layer, beneath the ones that do: a window of the whole program instead keeps above them all.
    handle->setTransientParent(nullptr);
  } else if (owner->window()->windowHandle()) {
    handle->setTransientParent(owner->window()->windowHandle());
  }
}

// A message box and a file dialog set the platform's hints again as they show: a dialog's title
// bar is written after that, before they map.
template <class Box>
class TitledBox : public Box {
 public:
  using Box::Box;

 protected:
  void showEvent(QShowEvent* event) override {
    Box::showEvent(event);
    WriteDialogTitleBar(this);
  }
};

// Once a box closes, the window that opened it is the active one again: its keys (Escape on a
// chart) work at once, with no click first.
void ReturnFocusTo(const QPointer<QWidget>& owner) {
  if (!owner || !owner->isVisible() || owner->isMinimized()) return;
  QWidget* window = owner->window();
  if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window) return;
  window->activateWindow();
}

class QtDialogs : public DialogService {
 public:
  int Message(const MessageRequest& r) override {
    const QPointer<QWidget> owner = DialogOwner();
    TitledBox<QMessageBox> box(owner);
    KeepAboveProgramWindows(box, owner);
    UseDialogTitleBar(&box);
    box.setWindowTitle(r.title.isEmpty() ? DefaultTitle() : r.title);
    // Messages quote names, places and file names as they are stored: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(r.text);
    switch (r.icon) {
      case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
      case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
      case MsgIcon::None: break;
    }
    QVector<QPushButton*> buttons;
    for (int i = 0; i < r.buttons.size(); ++i) {
      const auto role = (i == r.escapeButton && i != 0) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
      buttons << box.addButton(r.buttons.at(i), role);
    }
    if (r.defaultButton >= 0 && r.defaultButton < buttons.size()) box.setDefaultButton(buttons[r.defaultButton]);
    if (r.escapeButton >= 0 && r.escapeButton < buttons.size()) box.setEscapeButton(buttons[r.escapeButton]);
    box.exec();
    const int pressed = int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    ReturnFocusTo(owner);
    return pressed;
  }

  std::optional<QString> ChooseFile(const FileRequest& r) override {
    const QPointer<QWidget> owner = DialogOwner();
    TitledBox<QFileDialog> dlg(owner, r.title, r.initialDir, r.filter);
    KeepAboveProgramWindows(dlg, owner);
    UseDialogTitleBar(&dlg);
    dlg.setAcceptMode(r.mode == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.mode == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    ReturnFocusTo(owner);
    if (!chosen) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir) override {
    const QPointer<QWidget> owner = DialogOwner();
    TitledBox<QFileDialog> dlg(owner, title, initialDir);
    KeepAboveProgramWindows(dlg, owner);
    UseDialogTitleBar(&dlg);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    ReturnFocusTo(owner);
    if (!chosen) return std::nullopt;
    const QString dir = dlg.selectedFiles().first();
    if (dir.isEmpty()) return std::nullopt;
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
  }

  int ExecModal(QDialog& dialog) override {
    QPointer<QWidget> owner = DialogOwner();
    if (owner && owner->window() == &dialog) owner = g_parent;
    KeepAboveProgramWindows(dialog, owner);
    const int result = dialog.exec();
    ReturnFocusTo(owner);
    return result;
  }
};

QtDialogs& Real() {
  static QtDialogs d;
  return d;
}
DialogService* g_service = nullptr;

template <class T>
std::optional<QString> PopFront(std::deque<T>& queue) {
  std::optional<QString> answer;
  answer.swap(queue.front());
  queue.pop_front();
  return answer;
}

}  // namespace

DialogService& Dialogs() { return g_service ? *g_service : Real(); }

DialogService* SetDialogs(DialogService* service) {
  DialogService* old = g_service;
  g_service = service;
  return old;
}

void SetDialogParent(QWidget* parent) { g_parent = parent; }

QWidget* DialogOwner() {
  if (QWidget* modal = QApplication::activeModalWidget(); CanOwn(modal)) return modal;
  if (QWidget* worked = FirstShown(g_worked)) return worked;
  if (QWidget* active = QApplication::activeWindow(); CanOwn(active)) return active;
  if (QWidget* activated = FirstShown(g_activated)) return activated;
  return g_parent;
}

void FollowActiveWindows() {
  static bool following = false;
  if (following || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  following = true;
  // The application owns the filter: it goes with the application.
  auto* watch = new InputWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
  kf::Connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
              [](QWindow*) { Remember(g_activated, QApplication::activeWindow()); });
}

int FakeDialogs::Message(const MessageRequest& request) {
  messages << request;
  if (messageAnswers.empty()) {
    unexpected << QStringLiteral("message: ") + request.text;
    return request.escapeButton;
  }
  const int a = messageAnswers.front();
  messageAnswers.pop_front();
  return a;
}

std::optional<QString> FakeDialogs::ChooseFile(const FileRequest& request) {
  files << request;
  if (fileAnswers.empty()) {
    unexpected << QStringLiteral("file: ") + request.title;
    return std::nullopt;
  }
  return PopFront(fileAnswers);
}

std::optional<QString> FakeDialogs::ChooseFolder(const QString& title, const QString& initialDir) {
  Q_UNUSED(initialDir);
  folders << title;
  if (folderAnswers.empty()) {
    unexpected << QStringLiteral("folder: ") + title;
    return std::nullopt;
  }
  return PopFront(folderAnswers);
}

int FakeDialogs::ExecModal(QDialog& dialog) {
  modals << dialog.objectName();
  if (modalAnswers.empty()) {
    unexpected << QStringLiteral("modal: ") + dialog.objectName();
    dialog.reject();
    return QDialog::Rejected;
  }
  auto a = std::move(modalAnswers.front());
  modalAnswers.pop_front();
  return a(dialog);
}

}  // namespace kf
