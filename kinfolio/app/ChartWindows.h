// What the other subsystems may ask of the chart windows; the charts subsystem implements it and the
// main window installs it when the windows are created.
#pragma once
#include <QPointer>
#include <QPushButton>
#include <QVector>

namespace kf {

enum class ChartKind {
  AncestorChart,    // eight levels; the main window waits, disabled, until it is hidden
  PhotoTree,        // five levels of pictures
  FiveLevelChart,
  DescendantChart,
};

// The nine bookmark buttons of one window: "M+" (store), "Mr" (return) and "Mc" (clear) of the
// three slots, in that order.
struct BookmarkButtons {
  QPointer<QPushButton> buttons[9];
  QPushButton* store(int slot) const { return buttons[slot - 1]; }
  QPushButton* recall(int slot) const { return buttons[slot + 2]; }
  QPushButton* clear(int slot) const { return buttons[slot + 5]; }
};

// Style sheet part of the caption colour of a slot's three buttons, the same on every window:
// slot 1 the window text, slot 2 maroon, slot 3 teal.
inline QString BookmarkSlotColourStyle(int slot) {
  return slot == 2 ? QStringLiteral("color: #800000;") : slot == 3 ? QStringLiteral("color: #008080;") : QString();
}

// The whole style sheet of a bookmark button: the slot's colour (with `more`) while it is enabled, the
// disabled grey otherwise, so that a button that cannot be clicked never looks as if it could.
inline QString BookmarkButtonStyle(int slot, const QString& more = QString()) {
  return QStringLiteral("QPushButton { ") + more + BookmarkSlotColourStyle(slot) +
         QStringLiteral(" } QPushButton:disabled { color: #a0a0a0; }");
}

class ChartWindows {
 public:
  virtual ~ChartWindows() = default;
  virtual void ShowChart(ChartKind kind) = 0;
  // The bookmark buttons of the chart windows that have them.
  virtual QVector<BookmarkButtons> BookmarkPanels() = 0;
  // A database is open: each window sets itself up for it (its title, its bookmark store buttons).
  virtual void DatabaseOpened() {}
  // The database is going away: every chart window and the photo tree are hidden.
  virtual void DatabaseClosed() {}
};

// The installed chart windows; null while there are none.
ChartWindows* Charts();
void SetCharts(ChartWindows* charts);

}  // namespace kf
