// What the web site and the PDF export read of the open database, one call per statement. The
// commands use DatabasePublishData, which runs its own queries (the windows' queries and their grids
// stay as they are); tests give rows of their own.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kinfolio/publish/WebSiteWriter.h"

namespace kf::db {
class Query;
class Session;
}  // namespace kf::db

namespace kf::publish {

// The values of one person's row that a PDF page shows.
struct PdfPersonValues {
  QString personId, surname, given, prefix, suffix, nickname, sex;
  QString birthDate, birthPlace, deathDate, deathPlace, burialDate, burialPlace;
  QString afn, ssn, reference, famc, changeDate, description, residence, residDate, residPlace;
  QString note, source, formObjet, fileObjet, titleObjet;
  int fatherId = 0, motherId = 0;
};

struct PersonName {
  QString surname, given;
};

// A marriage or divorce event of a person.
struct MarriageEvent {
  int personId = 0;
  QString event, date, place;
  int spouse = 0;  // 0 when the row names no partner
};

struct ChildRow {
  QString given, sex, birthDate, birthPlace;
};

class PublishData {
 public:
  virtual ~PublishData() = default;

  // The surnames of every person in surname order (equal texts next to each other).
  virtual QStringList SurnamesOrdered() = 0;
  // Every person in surname, given name and id order; `visit` gets the row's index and the count and
  // returns false to stop the walk there.
  virtual void PersonsBySurname(const std::function<bool(int index, int count, const SurnamePerson&)>& visit) = 0;
  virtual qint64 PersonCount() = 0;
  virtual qint64 FamilyCount() = 0;  // every row, the empty family included

  // Every person in surname, given name and id order; `visit` returns false to stop the walk.
  virtual void PdfPersons(const std::function<bool(int index, int count, const PdfPersonValues&)>& visit) = 0;
  // The person of that id, when there is one.
  virtual std::optional<PersonName> Person(int personId) = 0;
  // The person's "MARR" and "DIV" events, as the person or as the partner, in stored order.
  virtual std::vector<MarriageEvent> MarriageEvents(int personId) = 0;
  // The families in which the person is husband or wife, by family id.
  virtual std::vector<int> FamiliesOf(int personId) = 0;
  // The children of those families by birth-date text (then id).
  virtual std::vector<ChildRow> ChildrenOf(const std::vector<int>& familyIds) = 0;
};

// The statements over the open database's tables, on queries of its own.
class DatabasePublishData : public PublishData {
 public:
  explicit DatabasePublishData(db::Session* session = nullptr);
  ~DatabasePublishData() override;

  QStringList SurnamesOrdered() override;
  void PersonsBySurname(const std::function<bool(int, int, const SurnamePerson&)>& visit) override;
  qint64 PersonCount() override;
  qint64 FamilyCount() override;
  void PdfPersons(const std::function<bool(int, int, const PdfPersonValues&)>& visit) override;
  std::optional<PersonName> Person(int personId) override;
  std::vector<MarriageEvent> MarriageEvents(int personId) override;
  std::vector<int> FamiliesOf(int personId) override;
  std::vector<ChildRow> ChildrenOf(const std::vector<int>& familyIds) override;

 private:
  db::Query& Fresh(std::unique_ptr<db::Query>& q);
  // The query of one statement, prepared on its first use and only closed before the next: a page
  // of the PDF export runs these look-ups without parsing their SQL again.
  db::Query& Statement(std::unique_ptr<db::Query>& q, std::initializer_list<QString> sql);
  db::Query& PersonsBySurnameQuery();  // persons_ opened in surname, given name and id order
  bool surnamesReadFromWalk_ = false;  // persons_ holds the rows SurnamesOrdered read
  db::Session* session_;
  std::unique_ptr<db::Query> persons_, lookup_, person_, events_, families_, children_;
  // While PdfPersons walks the persons, the rows it holds answer Person(): the row of each id (the
  // first when an id repeats) and the name columns.
  std::vector<std::pair<int, int>> rowOfId_;  // (id, row), by id then row
  // (person, family) for every husband and wife, read on the first FamiliesOf: the families do not
  // change while a command reads them.
  std::optional<std::vector<std::pair<int, int>>> familiesOfPerson_;
  int surnameField_ = -1, givenField_ = -1;
  // While PdfPersons walks, MarriageEvents and ChildrenOf are answered from rows read once (on their
  // first use in the walk) in place of one statement a page, in the order the statements give.
  void ReadMarriages();
  void ReadChildren();
  bool Walking() const;
  std::unique_ptr<db::Query> marriages_;  // every MARR and DIV row, in stored order
  std::vector<std::pair<int, int>> marriageOfPerson_, marriageOfSpouse_;  // (id, row), by id then row
  std::vector<std::pair<int, int>> childOfFamily_;  // (Famc, row of the walked persons), by family then row
  bool marriagesRead_ = false, childrenRead_ = false;
};

}  // namespace kf::publish
