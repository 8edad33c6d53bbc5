// Data-aware single-value widgets: edit, memo, text label, combo box, image and the navigator.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QShowEvent>
#include <QWidget>

#include "platform/dbaware/DataAware.h"

class QToolButton;

namespace kf {

class DBEdit : public QLineEdit, public DataAware {
  Q_OBJECT
 public:
  explicit DBEdit(QWidget* parent = nullptr) : QLineEdit(parent), DataAware(this) {}

 protected:
  // Each time its window shows, the edit shows the start of its text.
  void showEvent(QShowEvent* event) override {
    QLineEdit::showEvent(event);
    setCursorPosition(0);
  }
  // Reached by the keyboard or by its window's activation the edit selects its whole text, and shows
  // that text from its start (the cursor at the start of the selection).
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (hasSelectedText() && selectedText() == text()) setSelection(int(text().size()), -int(text().size()));
  }
};

class DBMemo : public QPlainTextEdit, public DataAware {
  Q_OBJECT
 public:
  explicit DBMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent), DataAware(this) {}
};

class DBText : public QLabel, public DataAware {
  Q_OBJECT
 public:
  // The field's value as stored, never read as markup.
  explicit DBText(QWidget* parent = nullptr) : QLabel(parent), DataAware(this) { setTextFormat(Qt::PlainText); }
};

class DBComboBox : public QComboBox, public DataAware {
  Q_OBJECT
 public:
  explicit DBComboBox(QWidget* parent = nullptr) : QComboBox(parent), DataAware(this) {}
};

// The record navigator: a row of buttons that asks its dataset to move, insert, delete, edit, post,
// cancel or refresh. It only says which button was pressed; the binding acts on the dataset.
class DBNavigator : public QWidget, public DataAware {
  Q_OBJECT
 public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };
  explicit DBNavigator(QWidget* parent = nullptr);
  QToolButton* button(Button b) const { return buttons_[b]; }

 signals:
  void clicked(kf::DBNavigator::Button button);

 private:
  QToolButton* buttons_[ButtonCount] = {};
};

}  // namespace kf
