// Which families are in use: a family is used while a person is its child (Famc) or while its
// husband and wife share a marriage or divorce event stored with the husband as Person_id and the
// wife as Spouse. Nothing else keeps a family, the family with neither husband nor wife included.
#pragma once
#include <QString>

#include <array>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kinfolio/app/common/CommandUser.h"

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

// The families that the cleaning removes: the unused ones, and how many were examined.
struct UnusedFamilies {
  std::vector<qint64> unused;  // row ids, in examination order
  int examined = 0;
};
// Examines the families in `order` (row ids), each by its Family_id, Husband_id and Wife_id in
// `couples`. After each family a stop asked for ends the examination there (that family counts);
// otherwise the user, at most once in 20 ms, sees counter 0 at the families examined and counter 1
// at the unused ones, and is polled. Both counters are shown once more at the end.
UnusedFamilies FindUnusedFamilies(const std::vector<qint64>& order,
                                  const std::unordered_map<qint64, std::array<int, 3>>& couples, const FamilyUse& use,
                                  CommandUser& user);

}  // namespace kf
