// The persons a parent picker offers, kept between drop-downs: every person whose sex is set and is
// not the excluded one, ordered by surname, given name and birth date in the text order of the
// database, persons alike in all three by their ids. The first reading takes the rows the person
// list holds when it holds the table as loaded, else is one sorted query; after that only the rows
// the persons' table changed since are read again and put in their places.
#pragma once
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "platform/system/Threads.h"

namespace kf::db {
class Query;
class Session;
}  // namespace kf::db

namespace kf {

class ParentCandidates {
 public:
  struct Candidate {
    QString surname, given, birth;
    int id = 0;
    qint64 rowId = 0;
  };

  // excludedSex: "F" for the fathers, "M" for the mothers.
  explicit ParentCandidates(QString excludedSex) : excludedSex_(std::move(excludedSex)) {}
  ~ParentCandidates();

  // Brings the list in step with the table `table` of the session, reading through `reader` when the
  // whole list must be read; from the rows of `whole` instead when that query holds the whole table
  // as its load gave it. False when the list is as the last call left it: the table unchanged, or
  // changed only in what the list does not hold.
  bool Refresh(db::Session& session, const QString& table, db::Query& reader, db::Query* whole = nullptr);
  // The same, always with the one sorted query: what Refresh keeps in step with.
  void ReadAll(db::Session& session, const QString& table, db::Query& reader);
  // The same list made from the rows `whole` holds, in parts side by side; false, changing nothing,
  // when it does not hold the table's rows as they were loaded.
  bool ReadFromWholeTable(db::Session& session, const QString& table, db::Query& whole);

  // When the next Refresh would read the whole list and `whole` holds the table as loaded, starts
  // making the list from its rows on a thread of its own, for the next Refresh to take and bring in
  // step with the changes made since, as it does with a list it read. A refused thread, or a change
  // of `whole`'s rows before the list is made, leaves Refresh to read as it would have.
  void PrepareInBackground(db::Session& session, const QString& table, db::Query& whole);

  // Starts working out, on a thread of its own, the order the lists read the rows of `whole` in, so
  // that the first list made from them (PrepareInBackground, ReadFromWholeTable) finds it. For the
  // moment after an open, while the user looks at the first page; any sort or change of the rows
  // stops it.
  static void OrderAhead(db::Query& whole);

  const std::vector<Candidate>& Candidates() const { return candidates_; }

  // Above this many changed rows the list is read again in one piece.
  static constexpr size_t kMostRowsMoved = 2000;

 private:
  bool Takes(const QVariant& id, const QVariant& sex) const;
  // The list read, as the table stood at `version` (now when none is given).
  void Took(std::vector<Candidate> read, db::Session& session, const QString& table,
            std::optional<quint64> version = std::nullopt);
  // The rows of the table changed since the list was read, when the list can be brought in step
  // from them: at most kMostRowsMoved, the table keyed by the id and holding the list's fields.
  std::optional<std::vector<qint64>> ChangedSinceRead(db::Session& session, const QString& table) const;
  // Takes the list made in the background, if it was made, as the table stood when it was started.
  bool TakePrepared(db::Session& session, const QString& table);

  // A list being made in the background, and what it is made from.
  struct Prepared {
    std::vector<Candidate> candidates;
    bool made = false;
    std::atomic<bool> done{false};
    db::Session* session = nullptr;
    QString table;
    quint64 version = 0;
    BackgroundTask task;
  };
  std::unique_ptr<Prepared> prepared_;

  QString excludedSex_;
  std::vector<Candidate> candidates_;
  db::Session* session_ = nullptr;
  QString table_;
  quint64 version_ = 0;
};

// The order of the list: surname, given name, birth date, then the id.
bool CandidateBefore(const ParentCandidates::Candidate& a, const ParentCandidates::Candidate& b);

}  // namespace kf
