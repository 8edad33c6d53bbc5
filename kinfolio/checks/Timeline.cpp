#include "kinfolio/checks/Timeline.h"

#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/Query.h"

namespace kf {

ResultRows TimelineRows(db::Session& session, const ProgressStep& step) {
  ResultRows rows;
  db::Query q(nullptr, &session);
  q.SQL().Add(QStringLiteral("select Person_id, Given, Surname, Birth_date, Death_date, Sex from PERSONS"));
  q.SQL().Add(QStringLiteral("where Birth_date is not NULL and Death_date is not NULL"));
  q.SQL().Add(QStringLiteral("order by Surname, Given, Person_id"));
  q.Open();
  const int n = q.RecordCount();
  auto text = [&](int r, int f) { return db::ValueAsString(q.ValueAt(r, f)); };
  for (int r = 0; r < n; ++r) {
    const DecomposedDate birth = ScanLifeDate(text(r, 3));
    const DecomposedDate death = ScanLifeDate(text(r, 4));
    if (!birth.invalid && !death.invalid)
      rows.push_back({text(r, 0), text(r, 1), text(r, 2), birth.rest, death.rest, QString(), birth.year, death.year,
                      text(r, 5)});
    if (step && !step(r + 1, n)) break;
  }
  return rows;
}

int PeriodStart(int period) { return period == 0 ? 0 : period == 1 ? 700 : 1400; }

QString PeriodScale(int period) {
  static const int blanks[kTimelinePeriods][9] = {{1, 21, 19, 20, 19, 19, 19, 20, 19},
                                                  {2, 18, 18, 17, 17, 17, 17, 17, 17},
                                                  {1, 17, 17, 17, 17, 17, 17, 17, 17}};
  const int p = qBound(0, period, kTimelinePeriods - 1);
  QString scale;
  for (int k = 0; k < 9; ++k) scale += QString(blanks[p][k], u' ') + QString::number(PeriodStart(p) + 100 * k);
  return scale;
}

namespace {

int YearValue(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TimelineBar BarOf(const QString& birthYear, const QString& deathYear, const QString& sex, int period, int v) {
  TimelineBar bar;
  bar.colour = sex == QLatin1String("M") ? kTimelineMale : sex == QLatin1String("F") ? kTimelineFemale : kTimelineOther;
  const int s = PeriodStart(period);
  const int b = qMax(0, YearValue(birthYear) - s), d = qMax(0, YearValue(deathYear) - s);
  bar.y = kTimelineRowHeight * v + 30;
  bar.x1 = kTimelineYearLeft + b;
  bar.line = d > 0;
  bar.x2 = bar.line ? kTimelineYearLeft + d : bar.x1;
  bar.impossible = d - b > 120 || b > 2200 || d > 2200 || d < b;
  return bar;
}

QRect LaneOf(int v, int right) {
  const int top = kTimelineRowHeight * v + kTimelineRowHeight;
  return QRect(QPoint(kTimelineLaneLeft, top), QPoint(right, top + kTimelineRowHeight - 2));
}

int MarkerYearAt(int x, int period) { return x - kTimelineYearLeft + PeriodStart(period); }

bool MarkerShown(int year, int period) {
  if (year == 0) return false;
  switch (period) {
    case 0: return year < 800;
    case 1: return year >= 700 && year < 1500;
    default: return year >= 1400;
  }
}

int MarkerX(int year, int period) { return kTimelineYearLeft + year - PeriodStart(period); }

}  // namespace kf
