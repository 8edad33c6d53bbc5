// The binding seam of the data-aware widgets: the name of the data source and of the field a widget
// shows. The database layer binds the names to datasets later; until then the widget shows nothing.
#pragma once
#include <QObject>
#include <QString>

namespace kf {

class DataAware {
 public:
  explicit DataAware(QObject* self) : self_(self) {}
  virtual ~DataAware() = default;

  void setDataSource(const QString& name) {
    source_ = name;
    self_->setProperty("DataSource", name);
  }
  void setDataField(const QString& name) {
    field_ = name;
    self_->setProperty("DataField", name);
  }
  const QString& dataSource() const { return source_; }
  const QString& dataField() const { return field_; }

 private:
  QObject* self_;
  QString source_, field_;
};

}  // namespace kf
