// The real message box of the dialog service: which window it belongs to, its title and how it shows
// its text. Each case reads the open box from the message loop and closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/dialogs/Dialogs.h"

namespace kf::test {
namespace {

struct SeenBox {
  QPointer<QWidget> owner;
  QString title;
  QString shownText;
  Qt::TextFormat format = Qt::AutoText;
  bool staysOnTop = false;
  bool seen = false;
};

// Shows one real box and reads it while it is open.
SeenBox ShowBox(const QString& text, const QString& title = QString()) {
  SeenBox seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.seen = true;
    seen.owner = box->parentWidget();
    seen.title = box->windowTitle();
    seen.format = box->textFormat();
    seen.staysOnTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) seen.shownText = label->text();
    box->done(0);
  });
  EXPECT_EQ(SetDialogs(nullptr), nullptr);  // the real service
  Dialogs().Error(text, title);
  return seen;
}

class RealMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = QCoreApplication::applicationName();
    main_.setObjectName(QStringLiteral("main"));
    main_.resize(300, 200);
    SetDialogParent(&main_);
  }
  void TearDown() override {
    SetDialogParent(nullptr);
    QCoreApplication::setApplicationName(name_);
  }
  QString name_;
  QWidget main_;
};

TEST_F(RealMessageBox, BelongsToTheActiveWindowElseToTheMainWindow) {
  // A stay-on-top dialog in front of the main window, as the database-name and configuration dialogs.
  QDialog top;
  top.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  top.resize(200, 100);
  main_.show();
  top.show();
  top.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
  SeenBox seen = ShowBox(QStringLiteral("The name must begin with a letter."));
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.owner.data(), &top);

  // The main window active: the box belongs to it; nothing shown: to the parent set.
  top.hide();
  main_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
  seen = ShowBox(QStringLiteral("x"));
  EXPECT_EQ(seen.owner.data(), &main_);
  main_.hide();
  QCoreApplication::processEvents();
  seen = ShowBox(QStringLiteral("x"));
  EXPECT_EQ(seen.owner.data(), &main_);
}

// A box opened as its opener hides (a dialog that closes and then asks for a file) belongs to the
// window that was active before, and stays on top of the program's stay-on-top windows.
TEST_F(RealMessageBox, BelongsToTheWindowActiveLastWhenItsOpenerWasJustHidden) {
  QDialog chart, dialog(&main_);
  chart.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  chart.resize(400, 300);
  dialog.resize(200, 100);
  main_.show();
  chart.show();
  chart.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.hide();
  SeenBox seen = ShowBox(QStringLiteral("The file has been created."));
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.owner.data(), &chart) << "the window active before the hidden one";
  EXPECT_TRUE(seen.staysOnTop) << "above the stay-on-top chart";

  // With no stay-on-top window shown, a box of the main window does not stay on top.
  chart.hide();
  main_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
  seen = ShowBox(QStringLiteral("x"));
  EXPECT_EQ(seen.owner.data(), &main_);
  EXPECT_FALSE(seen.staysOnTop);
  main_.hide();
}

TEST_F(RealMessageBox, CarriesTheProgramsNameAndShowsStoredTextAsItIs) {
  struct Case {
    const char* program;
    const char* title;
    const char* text;
    const char* expectedTitle;
  };
  const Case cases[] = {
      {"Kinquick", "", "Base <b>Dupont</b> is locked.", "Kinquick"},
      {"Jotbook", "", "<script>alert(1)</script> cannot be read.", "Jotbook"},
      {"Kinfolio", "", "Place <i>2</i>", "Kinfolio"},
      {"Kinquick", "Own title", "plain", "Own title"},
  };
  for (const Case& c : cases) {
    QCoreApplication::setApplicationName(QLatin1String(c.program));
    const SeenBox seen = ShowBox(QString::fromUtf8(c.text), QString::fromUtf8(c.title));
    ASSERT_TRUE(seen.seen) << c.text;
    EXPECT_EQ(seen.title, c.expectedTitle);
    EXPECT_EQ(seen.format, Qt::PlainText) << c.text;
    EXPECT_EQ(seen.shownText, c.text);
  }
}

}  // namespace
}  // namespace kf::test
