// The language chooser of the first start offers the language of the user's locale first.
#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/LanguageChooser.h"

namespace kf::test {
namespace {

using LanguageChooserTest = WindowsTest;

TEST_F(LanguageChooserTest, PreselectsFrenchForAFrenchLocaleAndEnglishOtherwise) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* shown;
  };
  const Case cases[] = {
      {"", "", "fr_FR.UTF-8", "Français"},
      {"", "", "fr_CA", "Français"},
      {"", "", "fr", "Français"},
      {"", "", "fr_BE@euro", "Français"},
      {"", "", "en_GB.UTF-8", "English"},
      {"", "", "de_DE.UTF-8", "English"},
      {"", "", "fur_IT.UTF-8", "English"},  // Friulian, not French
      {"", "", "C.UTF-8", "English"},
      {"", "", "", "English"},
      // The C library's order: LC_ALL, then LC_MESSAGES, then LANG.
      {"en_US.UTF-8", "", "fr_FR.UTF-8", "English"},
      {"fr_FR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "Français"},
      {"", "fr_CH.UTF-8", "en_US.UTF-8", "Français"},
      {"", "en_US.UTF-8", "fr_FR.UTF-8", "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
    ScopedEnv all("LC_ALL", QString::fromLatin1(c.lcAll));
    ScopedEnv messages("LC_MESSAGES", QString::fromLatin1(c.lcMessages));
    ScopedEnv lang("LANG", QString::fromLatin1(c.lang));
    TForm17 chooser;
    EXPECT_EQ(chooser.ComboBox1->currentText(), QString::fromUtf8(c.shown));
    // A language is chosen: the user confirms it with OK, or picks the other.
    EXPECT_TRUE(chooser.BitBtn_Langue->isEnabled());
  }
}

TEST_F(LanguageChooserTest, ConfirmingThePreselectedLanguageStoresIt) {
  for (const char* lang : {"fr_FR.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(lang);
    ScopedEnv all("LC_ALL", QString());
    ScopedEnv messages("LC_MESSAGES", QString());
    ScopedEnv env("LANG", QString::fromLatin1(lang));
    UseSettingsFile(SettingsBytes('?'));
    PS.settings.LanguageCode = '?';
    TForm17 chooser;
    chooser.BitBtn_Langue->click();
    const char code = lang[0] == 'f' ? 'F' : 'E';
    EXPECT_EQ(PS.settings.LanguageCode, code);
    EXPECT_EQ(home->readFile(QStringLiteral("config/Kinfolio/Kinfolio.conf")).at(40), code);
  }
}

}  // namespace
}  // namespace kf::test
