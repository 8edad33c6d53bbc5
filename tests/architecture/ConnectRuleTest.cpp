// The programs and the platform connect signals through kf::Connect only, which runs the slot under the
// error boundary: a bare connect() of Qt lets a slot's exception cross the signal emission, which
// skips the other slots of the signal. The one file that defines kf::Connect calls Qt's connect.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

// The file that defines kf::Connect on Qt's connect().
constexpr const char* kBoundary = "platform/system/Connect.h";

// Every call of Qt's connect() in the sources of the programs and the platform under `root`, as
// "file:line".
QStringList BareConnects(const QString& root) {
  static const QRegularExpression call(R"re(\bconnect\s*\()re");
  QStringList out;
  kf::test::ForEachSource(root, {"platform", "kinfolio", "kinquick", "jotbook"}, out,
                          [&](const QString& path, const QString& text) {
                            if (path == QLatin1String(kBoundary)) return;
                            const QString code = kf::test::CodeOnly(text);
                            for (auto m = call.globalMatch(code); m.hasNext();) {
                              const qsizetype at = m.next().capturedStart();
                              out << QStringLiteral("%1:%2").arg(path).arg(code.left(at).count('\n') + 1);
                            }
                          });
  return out;
}

using kf::test::Write;

}  // namespace

TEST(ConnectRule, TheProgramsAndThePlatformConnectOnlyThroughTheErrorBoundary) {
  const QStringList bare = BareConnects(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(bare.isEmpty()) << "use kf::Connect (platform/system/Connect.h):\n"
                              << bare.join('\n').toStdString();
}

TEST(ConnectRule, ABareConnectIsCaughtAndTheAllowedFormsPass) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* file;
    const char* code;
    const char* found;  // the place reported, or "" when the code is allowed
  };
  const Case cases[] = {
      {"kinfolio/persons/A.cpp", "void F() {\n  connect(b, &QPushButton::clicked, this, [this] { G(); });\n}\n",
       "kinfolio/persons/A.cpp:2"},
      {"kinfolio/shell/A.cpp", "QObject::connect(b, &QPushButton::clicked, w, &W::Go);\n", "kinfolio/shell/A.cpp:1"},
      {"kinfolio/app/A.h", "inline void F() { this->connect(b, &X::s, this, &Y::t); }\n", "kinfolio/app/A.h:1"},
      {"kinfolio/app/common/A.cpp", "int x;\n\n::QObject::connect (\n  b, &X::s, [] {});\n",
       "kinfolio/app/common/A.cpp:3"},
      {"kinquick/A.cpp", "connect(t, &QTimer::timeout, this, &T::Tick);\n", "kinquick/A.cpp:1"},
      {"jotbook/A.cpp", "auto c = QObject::connect(e, &QTextEdit::textChanged, [] {});\n", "jotbook/A.cpp:1"},
      // The platform's libraries too, with or without windows.
      {"platform/dbaware/A.cpp", "connect(b, &QPushButton::clicked, this, [this] { G(); });\n", "platform/dbaware/A.cpp:1"},
      {"platform/db/A.h", "inline void F() {\n  QObject::connect(s, &S::TableChanged, this, [] {});\n}\n",
       "platform/db/A.h:2"},
      {"platform/system/A.cpp", "QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);\n",
       "platform/system/A.cpp:1"},
      // Allowed: the guarded form, disconnecting, words in comments and texts, and the boundary itself.
      {"kinfolio/persons/A.cpp", "kf::Connect(b, &QPushButton::clicked, this, [this] { G(); });\n", ""},
      {"kinfolio/persons/A.cpp", "Connect(b, &QPushButton::clicked, this, &T::Go, Qt::QueuedConnection);\n", ""},
      {"kinfolio/records/A.cpp", "QObject::disconnect(c);\ndisconnect(b, nullptr, this, nullptr);\n", ""},
      {"kinfolio/checks/A.cpp", "// connect(b, &X::s, this, &Y::t) would skip the boundary\n/* connect(a) */\n", ""},
      {"kinfolio/gedcom/A.cpp", "const char* m = \"cannot connect(\";\nconst char* r = R\"(connect()\";\n", ""},
      {"platform/system/Connect.h", "return QObject::connect(sender, signal, context, slot, type);\n", ""},
      {"platform/db/A.cpp", "kf::Connect(ds_, &DataSet::dataChanged, this, &DataSource::dataChanged);\n", ""},
  };
  for (const Case& c : cases) {
    Write(r + "/" + c.file, c.code);
    const QStringList found = BareConnects(r);
    const QStringList expected = *c.found ? QStringList{QString::fromUtf8(c.found)} : QStringList{};
    EXPECT_EQ(found, expected) << c.code;
    QFile::remove(r + "/" + c.file);
  }
}
