#include "platform/dbaware/DataBinding.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/system/Connect.h"

namespace kf {

DataSetModel::DataSetModel(db::DataSource* source, QStringList fieldNames, QObject* parent)
    : QAbstractTableModel(parent), source_(source), names_(std::move(fieldNames)) {
  reload();
}

db::DataSet* DataSetModel::dataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

void DataSetModel::reload() {
  QVector<int> fields;
  int rows = 0;
  db::DataSet* ds = dataSet();
  if (ds && ds->Active()) {
    for (const QString& name : names_) fields << ds->FieldIndex(name);
    rows = ds->RecordCount();
  }
  readFailed_ = false;
  // As many rows of the same fields (rows sorted again, values changed): the view reads the cells it
  // shows again. A reset would lay every row out anew, milliseconds for two million events.
  if (rows > 0 && rows == rows_ && fields == fieldIndexes_ && !names_.isEmpty()) {
    emit dataChanged(index(0, 0), index(rows - 1, int(names_.size()) - 1));
    return;
  }
  beginResetModel();
  fieldIndexes_ = fields;
  rows_ = rows;
  endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.column() >= fieldIndexes_.size()) return {};
  db::DataSet* ds = dataSet();
  const int field = fieldIndexes_[index.column()];
  if (!ds || !ds->Active() || field < 0 || index.row() >= rows_) return {};
  if (readFailed_) return {};
  try {
    // A memo shows its first line only, as a grid cell does.
    QString text = db::ValueAsString(ds->ValueAt(index.row(), field));
    const int nl = text.indexOf(QLatin1Char('\n'));
    return nl < 0 ? text : text.left(nl);
  } catch (...) {
    // data() runs inside the grid's paint: the cell stays empty, the error is shown after the paint,
    // once until the rows are read again.
    readFailed_ = true;
    ShowCurrentExceptionLater();
    return {};
  }
}

namespace {

const char* kBoundSource = "kfBoundSource";

void SelectCurrentRow(DBGrid* grid, db::DataSet* ds) {
  QItemSelectionModel* sel = grid->selectionModel();
  if (!sel || !grid->model()) return;
  const int row = ds && ds->Active() ? ds->RecNo() - 1 : -1;
  const QSignalBlocker block(sel);
  if (row < 0 || row >= grid->model()->rowCount()) {
    sel->clearSelection();
  } else {
    const QModelIndex idx = grid->model()->index(row, 0);
    sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The view scrolls only to a cell it shows: the row's first shown column (a grid often hides
    // its key column).
    int column = 0;
    while (column < grid->model()->columnCount() && grid->isColumnHidden(column)) ++column;
    // Rows just given to the view are laid out later: the scroll range is made now, or the scroll
    // would stop at the top (a grid bound as its page shows).
    if (grid->isVisible()) grid->doItemsLayout();
    if (column < grid->model()->columnCount()) grid->scrollTo(grid->model()->index(row, column));
  }
  grid->viewport()->update();
}

// A grid on a page that another page of its window covers, the window on screen, reads its rows
// only when it is shown again: every change of a table of two million events would otherwise lay
// out its rows, for nobody to see. A grid of a window not shown reads them at once, as code may ask
// it for them.
class ReadWhenShown : public QObject {
 public:
  ReadWhenShown(DBGrid* grid, QObject* owner) : QObject(owner), grid_(grid) { grid->installEventFilter(this); }
  // Whether the rows are read later; false when they are to be read now.
  bool Defer() {
    if (!grid_->window()->isVisible() || grid_->isVisible()) return false;
    pending_ = true;
    return true;
  }
  // Whether the rows were left for later.
  bool Pending() const { return pending_; }
  // They are read now.
  void TakePending() { pending_ = false; }
  std::function<void()> reload;

 protected:
  // Shown, the grid reads its rows once its page has been shown too, as the page may change them
  // then (the events tab filters its table on the person), but before it is painted: the event
  // posted here comes before every paint that waits.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && pending_)
      QCoreApplication::postEvent(this, new QEvent(kReadNow), Qt::HighEventPriority);
    return QObject::eventFilter(watched, event);
  }
  void customEvent(QEvent* event) override {
    if (event->type() == kReadNow && pending_ && grid_->isVisible() && reload) reload();
  }

 private:
  static constexpr QEvent::Type kReadNow = QEvent::Type(QEvent::User + 1);
  DBGrid* grid_;
  bool pending_ = false;
};

QStringList GridFieldNames(const DBGrid* grid) {
  QStringList names;
  for (int i = 0; i < grid->columnCount(); ++i) names << grid->column(i).fieldName;
  return names;
}

}  // namespace

void BindGrid(DBGrid* grid, db::DataSource* source) {
  if (auto* old = grid->findChild<DataSetModel*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Bound to that source by the same fields already: the rows are read again as they stand, the
    // columns set to their widths, without a new model that would lay every row out anew.
    if (source && old->source() == source && old->fieldNames() == GridFieldNames(grid))
      if (auto* later = old->findChild<ReadWhenShown*>(QString(), Qt::FindDirectChildrenOnly); later && later->reload) {
        grid->applyColumnWidths();
        later->reload();
        return;
      }
    grid->setRowModel(nullptr);
    delete old;
  }
  grid->setProperty(kBoundSource, QVariant::fromValue(static_cast<QObject*>(source)));
  if (!source) return;
  auto* model = new DataSetModel(source, GridFieldNames(grid), grid);
  grid->setRowModel(model);
  auto follow = [grid, source] { SelectCurrentRow(grid, source->GetDataSet()); };
  auto* later = new ReadWhenShown(grid, model);
  auto readAll = [model, follow, later] {
    later->TakePending();
    model->reload();
    follow();
  };
  auto reload = [later, readAll] {
    if (!later->Defer()) readAll();
  };
  later->reload = reload;
  kf::Connect(source, &db::DataSource::dataChanged, model, reload);
  kf::Connect(source, &db::DataSource::dataSetChanged, model, reload);
  kf::Connect(source, &db::DataSource::currentChanged, model, [model, follow, later, readAll] {
    if (later->Defer()) return;
    if (later->Pending()) return readAll();  // rows left for later: read them all
    // The current row's values may have changed with it.
    if (model->rowCount() > 0) emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    follow();
  });
  if (QItemSelectionModel* sel = grid->selectionModel()) {
    kf::Connect(sel, &QItemSelectionModel::currentRowChanged, model, [source](const QModelIndex& current) {
      db::DataSet* ds = source->GetDataSet();
      if (!ds || !ds->Active() || !current.isValid()) return;
      if (ds->RecNo() != current.row() + 1) ds->SetRecNo(current.row() + 1);
    });
  }
  follow();
}

db::DataSource* BoundSource(const DBGrid* grid) {
  return qobject_cast<db::DataSource*>(grid->property(kBoundSource).value<QObject*>());
}

namespace {

// Keeps one single-field widget in step with its data source.
class FieldLink : public QObject {
 public:
  FieldLink(QWidget* widget, DataAware* aware, db::DataSource* source)
      : QObject(widget), widget_(widget), aware_(aware), source_(source) {
    setObjectName(QStringLiteral("kfFieldLink"));
    kf::Connect(source, &db::DataSource::currentChanged, this, [this] { show(); });
    kf::Connect(source, &db::DataSource::dataChanged, this, [this] { show(); });
    kf::Connect(source, &db::DataSource::dataSetChanged, this, [this] { show(); });
    kf::Connect(source, &db::DataSource::stateChanged, this, [this] { show(); });
    // A field set by code while the row is edited shows at once.
    kf::Connect(source, &db::DataSource::fieldChanged, this, [this](int) { show(); });
    if (auto* e = qobject_cast<DBEdit*>(widget))
      kf::Connect(e, &QLineEdit::textEdited, this, [this](const QString& t) { store(t); });
    if (auto* m = qobject_cast<DBMemo*>(widget))
      kf::Connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
        if (!showing_) store(m->toPlainText());
      });
    if (auto* c = qobject_cast<DBComboBox*>(widget))
      kf::Connect(c, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!showing_) store(t);
      });
    show();
  }

  void show() {
    if (!source_ || storing_) return;
    db::DataSet* ds = source_->GetDataSet();
    QString text;
    if (ds && ds->Active() && ds->RecordCount() + (ds->State() == db::DataSetState::Insert ? 1 : 0) > 0) {
      if (auto f = ds->FindField(aware_->dataField())) text = f->AsString();
    }
    showing_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
      // The edit takes no more than its field holds: the user meets the limit while typing, not a text
      // cut at the save.
      if (ds && ds->Active())
        if (auto f = ds->FindField(aware_->dataField()); f && f->Size() > 0 && e->maxLength() > f->Size())
          e->setMaxLength(f->Size());
      // A text set here shows from its start, as the whole value was never typed at its end; in the
      // edit the user types in (a refused value shown again) the cursor stays at its end.
      if (e->text() != text) {
        e->setText(text);
        if (e->window()->focusWidget() != e) e->setCursorPosition(0);
      }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget_)) {
      // The editor reads its line breaks back as "\n", so a note written with "\r\n" never equals
      // its field: the note it shows already, untouched since, is not set again.
      const QString shown = m->toPlainText();
      if (shown != text && (text != shownText_ || shown != shownPlain_)) {
        m->setPlainText(text);
        shownText_ = text;
        shownPlain_ = m->toPlainText();
      }
    } else if (auto* c = qobject_cast<QComboBox*>(widget_)) {
      if (c->currentText() != text) c->setCurrentText(text);
    } else if (auto* l = qobject_cast<QLabel*>(widget_)) {
      l->setText(text);
    }
    showing_ = false;
  }

  void store(const QString& text) {
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    auto f = ds->FindField(aware_->dataField());
    if (!f) return;
    bool started = false;
    if (ds->State() == db::DataSetState::Browse) {
      if (ds->RecordCount() == 0 || f->AsString() == text) return;
      // Entering edit state must not put the stored value back into the widget being typed in.
      const QScopedValueRollback<bool> typing(storing_, true);
      ds->Edit();
      started = true;
    }
    try {
      const QScopedValueRollback<bool> typing(storing_, true);
      f->SetAsString(text);
    } catch (const db::DbError& e) {
      // A value the field refuses (a letter in a number field): the user is told, the field keeps
      // its value and the widget shows it again.
      if (started) ds->Cancel();
      Dialogs().Error(e.message());
      show();
    }
  }

 private:
  QWidget* widget_;
  DataAware* aware_;
  QPointer<db::DataSource> source_;
  bool showing_ = false;
  bool storing_ = false;
  QString shownText_, shownPlain_;  // a memo's last field text set and the editor's text for it
};

DataAware* AwareOf(QWidget* w) {
  if (auto* x = qobject_cast<DBEdit*>(w)) return x;
  if (auto* x = qobject_cast<DBMemo*>(w)) return x;
  if (auto* x = qobject_cast<DBText*>(w)) return x;
  if (auto* x = qobject_cast<DBComboBox*>(w)) return x;
  return nullptr;
}

}  // namespace

void BindField(QWidget* widget, db::DataSource* source) {
  DataAware* aware = AwareOf(widget);
  if (!aware) return;
  delete widget->findChild<QObject*>(QStringLiteral("kfFieldLink"), Qt::FindDirectChildrenOnly);
  if (source) new FieldLink(widget, aware, source);
}

void BindAll(QWidget* root, const std::function<db::DataSource*(const QString&)>& lookup) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QString name = w->property("DataSource").toString();
    if (name.isEmpty()) continue;
    db::DataSource* source = lookup(name);
    if (!source) continue;
    if (auto* g = qobject_cast<DBGrid*>(w))
      BindGrid(g, source);
    else
      BindField(w, source);
  }
}

}  // namespace kf
