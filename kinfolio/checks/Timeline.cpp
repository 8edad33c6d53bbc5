#include "kinfolio/checks/Timeline.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/Query.h"
#include "platform/system/Threads.h"

namespace kf {

ResultRows TimelineRows(db::Session& session, CommandUser* user) {
  ResultRows rows;
  db::Query q(nullptr, &session);
  q.SQL().Add(QStringLiteral("select Person_id, Given, Surname, Birth_date, Death_date, Sex from PERSONS"));
  q.SQL().Add(QStringLiteral("where Birth_date is not NULL and Death_date is not NULL"));
  q.SQL().Add(QStringLiteral("order by Surname, Given, Person_id"));
  q.Open();
  const int n = q.RecordCount();
  // Each block of rows is read and scanned on several threads (the query is this function's own and
  // is only read meanwhile); the block's rows are then taken in order, the step after each, so that
  // a stop keeps exactly the rows up to the one where it came.
  const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
  constexpr int kBlock = 4096;
  std::vector<std::optional<ResultCells>> found;
  for (int start = 0; start < n; start += kBlock) {
    const int end = std::min(n, start + kBlock);
    found.assign(size_t(end - start), std::nullopt);
    std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
    auto scan = [&](int part, int from, int to) {
      try {
        auto text = [&q](int r, int f) { return db::ValueAsString(q.ValueAt(r, f)); };
        for (int r = from; r < to; ++r) {
          const DecomposedDate birth = ScanLifeDate(text(r, 3));
          const DecomposedDate death = ScanLifeDate(text(r, 4));
          if (!birth.invalid && !death.invalid)
            found[size_t(r - start)] = ResultCells{text(r, 0), text(r, 1), text(r, 2), birth.rest, death.rest,
                                                   QString(),  birth.year, death.year, text(r, 5)};
        }
      } catch (...) {
        failures[size_t(part)] = std::current_exception();
      }
    };
    const int share = (end - start + threads - 1) / threads;
    ForkJoin(threads, [&](int t) {
      const int from = start + t * share, to = std::min(end, from + share);
      if (from < to) scan(t, from, to);
    });
    for (const std::exception_ptr& f : failures)
      if (f) std::rethrow_exception(f);
    for (int r = start; r < end; ++r) {
      std::optional<ResultCells>& cells = found[size_t(r - start)];
      if (cells) rows.push_back(std::move(*cells));
      if (!ScanGoesOn(user, r + 1, n)) return rows;
    }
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
