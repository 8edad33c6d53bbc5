// What a page of the main window does when a database is opened or goes away: it sets its own
// widgets up, in its own files. The open and the reset (kinfolio/shell/MainWindowDatabase.cpp) open
// and close the tables and call these; the chart windows have theirs on ChartWindows.
#pragma once

namespace kf {

// Which command takes the open database away; the pages differ a little for each.
enum class DatabaseReset {
  Common,      // back to the state without a database (an import starts so)
  Open,        // another database is being opened: the status line says it loads
  Destroy,     // the database was destroyed
  Close,       // the close command
  OpenFailed,  // an open that failed: as Common, and the person list is unbound
};

// Open and destroy keep the events grid's row count and end the person list's filters.
inline bool ResetsForAnotherDatabase(DatabaseReset reset) {
  return reset == DatabaseReset::Open || reset == DatabaseReset::Destroy;
}

class DatabasePage {
 public:
  virtual ~DatabasePage() = default;
  // A database is open, its person list read in surname order: the page sets itself up for it.
  virtual void DatabaseOpened() {}
  // The database went away (its tables and queries are closed): the page shows nothing of it.
  virtual void DatabaseClosed(DatabaseReset reset) { (void)reset; }
};

}  // namespace kf
