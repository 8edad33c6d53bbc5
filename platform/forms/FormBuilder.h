// Small helpers that place the named components of a window at their absolute positions.
#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextDocument>

#include "platform/dbaware/DataControls.h"

namespace kf {

// Names the widget and places it; with no size given it takes its natural size (and a label then
// keeps fitting its text when the text changes).
template <class W>
W* Place(W* widget, const char* name, int x, int y, int width = -1, int height = -1) {
  widget->setObjectName(QLatin1String(name));
  if (width < 0) {
    widget->adjustSize();
    widget->move(x, y);
    widget->setProperty("autoSize", true);
  } else {
    widget->setGeometry(x, y, width, height);
  }
  return widget;
}

// Resizes a label to its text in its own font (style sheet included).
inline void FitLabel(QLabel* label) {
  label->ensurePolished();
  label->adjustSize();
}

// A label shows its text as written: names, places and notes are never read as markup.
inline QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text = QString(),
                         int width = -1, int height = -1) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return Place(label, name, x, y, width, height);
}

// A tooltip text that shows as written: a text Qt would take for markup is escaped first (line
// breaks kept); any other text is left as it is.
inline QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>%1</p>")
      .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

inline QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int width, int height,
                               const QString& text = QString()) {
  return Place(new QPushButton(text, parent), name, x, y, width, height);
}

inline QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int width, int height = 21) {
  return Place(new QLineEdit(parent), name, x, y, width, height);
}

inline QCheckBox* MakeCheckBox(QWidget* parent, const char* name, int x, int y, int width,
                               const QString& text = QString()) {
  return Place(new QCheckBox(text, parent), name, x, y, width, 17);
}

// A data-aware edit on a field of a data source.
inline DBEdit* MakeDBEdit(QWidget* parent, const char* name, int x, int y, int width, const char* source,
                          const char* field) {
  auto* e = Place(new DBEdit(parent), name, x, y, width, 21);
  e->setDataSource(QLatin1String(source));
  e->setDataField(QLatin1String(field));
  return e;
}

// Makes `count` widgets named prefix+first, prefix+first+1, ... with the given maker.
template <class Maker>
void MakeSeries(const char* prefix, int first, int count, Maker make) {
  for (int i = 0; i < count; ++i) {
    const QByteArray name = QByteArray(prefix) + QByteArray::number(first + i);
    make(i, name.constData());
  }
}

// Names a secondary window and gives it its caption, client size and window kind; the windows stay on
// top of the main window.
inline void SetupWindow(QWidget* window, const char* name, const QString& caption, int width, int height,
                        Qt::WindowFlags kind = Qt::Dialog) {
  window->setObjectName(QLatin1String(name));
  window->setWindowTitle(caption);
  window->setWindowFlags(kind | Qt::WindowStaysOnTopHint);
  window->resize(width, height);
}

// Colours given as red, green and blue parts.
inline QString BackgroundStyle(int r, int g, int b) {
  return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b);
}

}  // namespace kf
