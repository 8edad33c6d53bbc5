// The persons a parent picker offers, kept between drop-downs: every person whose sex is set and is
// not the excluded one, ordered by surname, given name and birth date in the text order of the
// database, persons alike in all three by their ids. The first reading takes the rows the person
// list holds when it holds the table as loaded, else is one sorted query; after that only the rows
// the persons' table changed since are read again and put in their places.
#pragma once
#include <QString>

#include <vector>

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

  // Brings the list in step with the table `table` of the session, reading through `reader` when the
  // whole list must be read; from the rows of `whole` instead when that query holds the whole table
  // as its load gave it. False when the table is unchanged since the last call.
  bool Refresh(db::Session& session, const QString& table, db::Query& reader, db::Query* whole = nullptr);
  // The same, always with the one sorted query: what Refresh keeps in step with.
  void ReadAll(db::Session& session, const QString& table, db::Query& reader);
  // The same list made from the rows `whole` holds, in parts side by side; false, changing nothing,
  // when it does not hold the table's rows as they were loaded.
  bool ReadFromWholeTable(db::Session& session, const QString& table, db::Query& whole);

  const std::vector<Candidate>& Candidates() const { return candidates_; }

  // Above this many changed rows the list is read again in one piece.
  static constexpr size_t kMostRowsMoved = 2000;

 private:
  bool Takes(const QVariant& id, const QVariant& sex) const;
  void Took(std::vector<Candidate> read, db::Session& session, const QString& table);

  QString excludedSex_;
  std::vector<Candidate> candidates_;
  db::Session* session_ = nullptr;
  QString table_;
  quint64 version_ = 0;
};

// The order of the list: surname, given name, birth date, then the id.
bool CandidateBefore(const ParentCandidates::Candidate& a, const ParentCandidates::Candidate& b);

}  // namespace kf
