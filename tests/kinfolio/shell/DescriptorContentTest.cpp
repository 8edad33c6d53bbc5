// A database's descriptor is never read: the signature line the programs write, an empty file from
// elsewhere, or any other bytes, the database opens alike.
#include <QFile>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/MainWindow.h"

namespace kf::test {
namespace {

using DescriptorContent = DatabaseWindowsTest;

TEST_F(DescriptorContent, ADatabaseOpensWhateverItsDescriptorHolds) {
  struct Case {
    const char* name;
    QByteArray bytes;  // null: as the program made it
  };
  const Case cases[] = {
      {"Made_Here", QByteArray()},
      {"Empty_Descriptor", QByteArray("")},
      {"Other_Bytes", QByteArray("\x00\xff not a signature\r\n", 21)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = CreateDatabase(QString::fromLatin1(c.name));
    AddRows(QString::fromLatin1(c.name), LogicalTable::Persons, {PersonRow(1, QStringLiteral("Martin"), QStringLiteral("Luc"))});
    if (c.bytes.isNull()) {
      EXPECT_EQ(FileBytes(path), QByteArray(kDescriptorSignature));
    } else {
      WriteFileBytes(path, c.bytes);
      ASSERT_EQ(QFile(path).size(), c.bytes.size());
    }
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    EXPECT_EQ(PS.database.OpenDatabaseBaseName, QString::fromLatin1(c.name));
    Form1->ResetToNoDatabase();
  }
}

}  // namespace
}  // namespace kf::test
