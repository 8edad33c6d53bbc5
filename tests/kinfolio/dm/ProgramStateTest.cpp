// The program state: a reset puts every group back to its start values.
#include <gtest/gtest.h>

#include "kinfolio/app/ProgramState.h"

namespace kf {
namespace {

// Changes fields in seven groups of the shared PS object (settings, database, newDatabase,
// pedigree, navigation, ids, cancel), calls ResetProgramState and reads the same fields back. Each
// expectation answers an assignment made before the reset, so a field added to one half needs its
// line in the other.
TEST(ProgramState, ResetPutsEveryGroupBackToItsStartValues) {
  PS.settings.LanguageCode = 'F';
  PS.settings.DatabasesDir = QStringLiteral("/data/");
  PS.database.DatabaseOpen = true;
  PS.database.PersonsTableName = QStringLiteral("SmithPERSONS");
  PS.newDatabase.NewDatabaseName = QStringLiteral("Smith");
  PS.pedigree.CurrentPersonId = 7;
  // Index 9 shows that the reset reaches into the array and not just its first entry.
  PS.pedigree.SheetPictureFile[9] = QStringLiteral("ten.jpg");
  PS.pedigree.EventGridRows = 12;
  PS.navigation.BookmarkId3 = 4;
  PS.navigation.LocateCaseInsensitive = true;
  PS.ids.LastRepositoryId = 9;
  PS.cancel.PdfOverwriteCancelled = true;
  // Without this check, French() being false after the reset would prove nothing.
  ASSERT_TRUE(PS.French());

  ResetProgramState();
  EXPECT_EQ(PS.settings.LanguageCode, 0);
  EXPECT_FALSE(PS.French());
  EXPECT_TRUE(PS.settings.DatabasesDir.isEmpty());
  EXPECT_FALSE(PS.database.DatabaseOpen);
  EXPECT_TRUE(PS.database.PersonsTableName.isEmpty());
  EXPECT_TRUE(PS.newDatabase.NewDatabaseName.isEmpty());
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 0);
  EXPECT_TRUE(PS.pedigree.SheetPictureFile[9].isEmpty());
  EXPECT_EQ(PS.pedigree.EventGridRows, 1);  // the grids start with one row
  EXPECT_EQ(PS.navigation.BookmarkId3, 0);
  EXPECT_FALSE(PS.navigation.LocateCaseInsensitive);
  EXPECT_EQ(PS.ids.LastRepositoryId, 0);
  EXPECT_FALSE(PS.cancel.PdfOverwriteCancelled);
}

}  // namespace
}  // namespace kf
