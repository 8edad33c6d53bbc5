// The web-site and PDF commands of the main window's toolbar.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/publish/WebSiteWriter.h"

namespace kf {
class MainWindowPort;
}

namespace kf::publish {

// Writes the open database as a static web site into the "html" folder of the databases folder.
void WebSiteCommand(MainWindowPort& window);

// The counter of the command's panel that shows the surnames.
inline constexpr int kWebSiteCounter = 4;

struct WebSiteRun {
  enum Outcome { Written, Aborted, Failed };
  Outcome outcome = Written;
  QString error;             // the engine's message when Failed
  SurnameLetterCounts counts;
  int failures = 0;          // pages that could not be written
  QString firstFailure;
};
// The site's pages of the open database written into `folder`: the templates copied (pictures of an
// earlier run kept), the letter pages, the caption and home pages, then one page per surname. The user
// sees the surnames' count and the progress at 0 after the letter pages, then the files' caption and
// status, and the counter and the progress every 256 persons and at the last; a stop asked for at
// one of these points removes the pages made by the run.
WebSiteRun WriteWebSite(const QString& folder, bool french, CommandUser& user);

// Writes the open database as a PDF file with one page per person into the program folder.
void PdfCommand(MainWindowPort& window);

// A file copied from the program folder into the site: its name there and in the site.
struct WebTemplateFile {
  QString source, target;
};
// The files copied for a run in the language, in copy order (46 of the 48 sources).
std::vector<WebTemplateFile> WebTemplateFiles(bool french);

// The PDF file of the open database: in the folder given (the user's data folder), the descriptor's
// name with ".pdf" in place of its extension.
QString PdfOutputPath(const QString& folder, const QString& descriptorFileName);

}  // namespace kf::publish
