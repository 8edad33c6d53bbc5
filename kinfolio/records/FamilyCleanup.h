// Which families are in use: a family is used while a person is its child (Famc) or while its
// husband and wife share a marriage or divorce event stored with the husband as Person_id and the
// wife as Spouse. Nothing else keeps a family, the family with neither husband nor wife included.
#pragma once
#include <QString>

#include <set>
#include <utility>

namespace kf::db {
class Session;
}

namespace kf {

class FamilyUse {
 public:
  // Reads the Famc of every person and the couple of every MARR and DIV event, in two queries over
  // the session's persons and events tables (their logical names).
  static FamilyUse Read(const QString& personsTable, const QString& eventsTable, db::Session* session = nullptr);

  void AddChildFamily(qint64 familyId) { childFamilies_.insert(familyId); }
  void AddCouple(qint64 husbandId, qint64 wifeId) { couples_.insert({husbandId, wifeId}); }
  bool Used(qint64 familyId, qint64 husbandId, qint64 wifeId) const {
    return childFamilies_.count(familyId) > 0 || couples_.count({husbandId, wifeId}) > 0;
  }

 private:
  std::set<qint64> childFamilies_;
  std::set<std::pair<qint64, qint64>> couples_;
};

}  // namespace kf
