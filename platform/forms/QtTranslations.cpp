/*
 * Installs Qt's French catalogue on the application or takes it out again, with a static pointer
 * telling which state holds, so that repeated calls change nothing.
 */
#include "platform/forms/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kf {

bool UseQtTranslations(bool french) {
  static QTranslator* installed = nullptr;
  if (!french) {
    if (installed) {
      QCoreApplication::removeTranslator(installed);
      delete installed;
      installed = nullptr;
    }
    return true;
  }
  if (installed) return true;
  auto* t = new QTranslator;
  if (!t->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  // Set only after a successful load, so a failed call can be tried again.
  installed = t;
  return true;
}

}  // namespace kf
