// A database made by the conversion opens in Kinfolio like any other: the highest ids, the family of
// origin of each person and the family 0 that nobody's parents form.
#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinquick/QuickEntryConversion.h"
#include "QuickEntryFixture.h"

namespace kf::test {
namespace {

using kinquick::test::BaseRow;

using ConvertedDatabaseOpens = DatabaseWindowsTest;

TEST_F(ConvertedDatabaseOpens, WithItsIdsAndFamilies) {
  const QVector<db::Row> base = {BaseRow(1, "Dupont", "Jean", "M", 0, 0, 2), BaseRow(2, "Martin", "Anne", "F", 0, 0, 1),
                                 BaseRow(3, "Dupont", "Paul", "M", 1, 2), BaseRow(9, "Seul", "Luc")};
  const kinquick::ConversionResult r = kinquick::ConvertBaseToDatabase(base, "Quick", PS.settings.ProgramDir, folder);
  ASSERT_EQ(r.status, kinquick::ConversionResult::Created) << r.detail.toStdString();
  OpenDescriptor(folder + "Quick.kfo");
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.ids.LastPersonId, 9);
  EXPECT_EQ(PS.ids.LastFamilyId, 1);
  EXPECT_EQ(DM->PersonList().RecordCount(), 4);
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 3, false));
  EXPECT_EQ(DM->PersonList().FieldByName("Famc").AsInteger(), 1);
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 9, false));
  EXPECT_EQ(DM->PersonList().FieldByName("Famc").AsInteger(), 0);
  DM->Families().First();
  EXPECT_EQ(DM->Families().RecordCount(), 2);
  EXPECT_EQ(DM->Families().FieldByName("Family_id").AsInteger(), 0);
  EXPECT_EQ(DM->Families().FieldByName("Husband_id").AsInteger(), 0);
  EXPECT_EQ(DM->Events().RecordCount(), 2);  // the two marriages
}

}  // namespace
}  // namespace kf::test
