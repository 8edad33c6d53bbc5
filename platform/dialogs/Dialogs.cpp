#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

// A box without a title of its own carries the name of the program that shows it.
QString DefaultTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Kinfolio") : name;
}

// A dialog of a window that stays on top stays on top too: as a window of its owner it opens above
// it, and it keeps above the owner's stay-on-top neighbours.
void KeepWithOwner(QWidget& dialog) {
  if (const QWidget* owner = dialog.parentWidget(); owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

class QtDialogs : public DialogService {
 public:
  int Message(const MessageRequest& r) override {
    QMessageBox box(DialogOwner());
    KeepWithOwner(box);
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
    return int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
  }

  std::optional<QString> ChooseFile(const FileRequest& r) override {
    QFileDialog dlg(DialogOwner(), r.title, r.initialDir, r.filter);
    KeepWithOwner(dlg);
    dlg.setAcceptMode(r.mode == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.mode == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir) override {
    QFileDialog dlg(DialogOwner(), title, initialDir);
    KeepWithOwner(dlg);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString dir = dlg.selectedFiles().first();
    if (dir.isEmpty()) return std::nullopt;
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
  }

  int ExecModal(QDialog& dialog) override { return dialog.exec(); }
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
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return g_parent;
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
