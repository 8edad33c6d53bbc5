// The web-site and PDF commands of the main window's toolbar.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace kf {
class MainWindowPort;
}

namespace kf::publish {

// Writes the open database as a static web site into the "html" folder of the databases folder.
void WebSiteCommand(MainWindowPort& window);

// Writes the open database as a PDF file with one page per person into the program folder.
void PdfCommand(MainWindowPort& window);

// A file copied from the program folder into the site: its name there and in the site.
struct WebTemplateFile {
  QString source, target;
};
// The files copied for a run in the language, in copy order (46 of the 48 sources).
std::vector<WebTemplateFile> WebTemplateFiles(bool french);
// The 48 source files the program folder holds for the web site.
QStringList WebTemplateSources();

// The PDF file of the open database: the program folder, the descriptor's name with ".pdf" in place
// of its extension.
QString PdfOutputPath(const QString& programDir, const QString& descriptorFileName);

}  // namespace kf::publish
