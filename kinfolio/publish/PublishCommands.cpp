// The web-site and PDF commands of the main window.
//
// Both let the message loop run while they work, inside one long-command frame: the toolbar and the
// tab bar are disabled meanwhile (no second export, no close of the database under the running
// loop), and the window is put back however the command ends.
#include "kinfolio/publish/PublishCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/UserFiles.h"
#include "kinfolio/publish/PdfExporter.h"
#include "kinfolio/publish/PublishData.h"
#include "kinfolio/publish/WebSiteWriter.h"
#include "platform/db/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/Shell.h"
#include "platform/system/Threads.h"

namespace kf::publish {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The kind of an entry itself, a symbolic link not followed.
bool LinkStat(const QString& path, struct stat& st) { return ::lstat(Native(path).constData(), &st) == 0; }

// The page files of one run, written into the site folder by absolute path. An old file of the same
// name is removed first and the page created anew, never through a link left in the folder; each
// failure is counted and the first one named.
class PageFiles {
 public:
  explicit PageFiles(const QString& folder) : folder_(WithTrailingSlash(folder)) {}

  void Write(const QString& name, const QByteArray& bytes) {
    const QByteArray path = Native(JoinPath(folder_, name));
    ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(name);
    made_ << name;
    const bool written = WriteAll(fd, bytes);
    if (::close(fd) != 0 || !written) Failed(name);
  }

  // Adds rows before the closing text of a page written earlier in this run.
  void Reopen(const QString& name, const QByteArray& rows, const QByteArray& end) {
    const QByteArray path = Native(JoinPath(folder_, name));
    const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failed(name);
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= end.size() &&
                    ::lseek(fd, st.st_size - end.size(), SEEK_SET) >= 0 && WriteAll(fd, rows + end);
    if (::close(fd) != 0 || !ok) Failed(name);
  }

  int failures() const { return failures_; }
  const QString& firstFailure() const { return first_; }

  // An aborted site: the pages of this run go again, as an aborted export leaves no file.
  void RemoveMade() {
    for (const QString& name : std::as_const(made_)) ::unlink(Native(JoinPath(folder_, name)).constData());
    made_.clear();
  }

 private:
  static bool WriteAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, size_t(left));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += n;
      left -= n;
    }
    return true;
  }
  void Failed(const QString& name) {
    if (failures_++ == 0) first_ = name;
  }

  QString folder_;
  int failures_ = 0;
  QString first_;
  QStringList made_;  // the pages this run created
};

// The surname pages handed to a thread of their own, which writes them in the order given while the
// rows of the next pages are read. At most kPagesQueued wait at a time. Without that thread (the
// system refused it) each page is written when it is given.
class PageQueue {
 public:
  explicit PageQueue(PageFiles& files) : files_(files), writer_([this] { Run(); }) {}
  ~PageQueue() {
    Stop();
    writer_.wait();
  }
  PageQueue(const PageQueue&) = delete;
  PageQueue& operator=(const PageQueue&) = delete;

  void Write(const QString& name, QByteArray bytes) {
    if (!writer_.started()) return files_.Write(name, bytes);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return pages_.size() < kPagesQueued || broken_; });
    if (broken_) return;  // Drain throws what the writer threw
    pages_.push_back({name, std::move(bytes)});
    changed_.notify_all();
  }

  // Returns once every page given so far is written (the files' counts are then complete); what the
  // writer threw is thrown here.
  void Drain() {
    if (!writer_.started()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return (pages_.empty() && !writing_) || broken_; });
    if (broken_) {
      lock.unlock();
      Stop();
      if (const std::exception_ptr failure = writer_.wait()) std::rethrow_exception(failure);
    }
  }

 private:
  static constexpr size_t kPagesQueued = 4;
  struct Page {
    QString name;
    QByteArray bytes;
  };
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }
  void Run() {
    try {
      for (;;) {
        Page page;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait(lock, [this] { return !pages_.empty() || stop_; });
          if (pages_.empty()) return;
          page = std::move(pages_.front());
          pages_.pop_front();
          writing_ = true;
        }
        files_.Write(page.name, page.bytes);
        const std::lock_guard<std::mutex> lock(mutex_);
        writing_ = false;
        changed_.notify_all();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      broken_ = true;
      changed_.notify_all();
      throw;
    }
  }

  PageFiles& files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Page> pages_;
  bool writing_ = false, stop_ = false, broken_ = false;
  BackgroundTask writer_;  // last: the thread starts once the rest is ready
};

// The ".htm" entries of the folder that a run replaces: regular files and links, any letter case,
// never ".html" and never a folder.
QStringList OldPages(const QString& folder) {
  QStringList out;
  const QString into = WithTrailingSlash(folder);
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!name.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)) continue;
    struct stat st;
    if (LinkStat(into + name, st) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) out << name;
  }
  return out;
}

QString SummaryText(const QString& folder, const SurnameLetterCounts& c) {
  QString t = Tr("Fichiers html écrits avec succès dans le repertoire\n", "Html files written with success in directory\n");
  t += WithTrailingSlash(folder) + QStringLiteral("\n\n\n") + QString::number(c.total);
  t += Tr("  noms distincts trouvés,\ncommençant par :\n\nA\t=\t", "  distinct surnames found,\nbeginning with :\n\nA\t=\t");
  t += QString::number(c.page[0]);
  for (int i = 1; i < 26; ++i) t += u'\n' + QChar(u'A' + i) + QStringLiteral("\t=\t") + QString::number(c.page[i]);
  t += Tr("\nAutres\t=\t", "\nOthers\t=\t") + QString::number(c.page[kOthersPage]);
  return t;
}

WebStamp StampOfNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  return {PS.French(), locale.toString(now.date(), QLocale::ShortFormat), locale.toString(now.time(), QLocale::LongFormat)};
}

}  // namespace

std::vector<WebTemplateFile> WebTemplateFiles(bool french) {
  std::vector<WebTemplateFile> out;
  for (const char* n : {"_www1.bmp", "_www1.gif", "index.htm", "index2.htm", "index3.htm", "index4.htm", "index5.htm"})
    out.push_back({QString::fromLatin1(n), QString::fromLatin1(n)});
  out.push_back({french ? QStringLiteral("tesk97F.htm") : QStringLiteral("tesk97.htm"), QStringLiteral("tesk97.htm")});
  out.push_back({french ? QStringLiteral("AboutF.htm") : QStringLiteral("About.htm"), QStringLiteral("About.htm")});
  for (const char* n : {"Backgr_pict3.gif", "fleched.gif", "fleched_R.gif", "icone02.gif", "icone07.gif", "icone08.gif",
                        "_red_pin.gif", "_green_pin.gif", "_blue_pin.gif", "_yellow_pin.gif", "___.jpg"})
    out.push_back({QString::fromLatin1(n), QString::fromLatin1(n)});
  for (char c = 'A'; c <= 'Z'; ++c) {
    const QString n = QStringLiteral("__") + QLatin1Char(c) + QStringLiteral(".jpg");
    out.push_back({n, n});
  }
  return out;
}

WebSiteRun WriteWebSite(const QString& folder, bool french, CommandUser& user) {
  WebSiteRun run;
  // The pictures of an earlier run stay; the pages are fresh copies.
  for (const WebTemplateFile& f : WebTemplateFiles(french))
    CopyFileNoOverwrite(PS.settings.ProgramDir + f.source, WithTrailingSlash(folder) + f.target);

  const WebStamp stamp = StampOfNow();
  PageFiles files(folder);
  SurnameFileNames names;
  DatabasePublishData data;
  SurnameLetterCounts& counts = run.counts;
  try {
    const QStringList surnames = data.SurnamesOrdered();
    LetterPages letters = LetterPage(surnames, names, stamp);
    counts = letters.counts;
    for (int page = 0; page < kLetterPageCount; ++page) files.Write(LetterPageFileName(page), letters.page[page]);
    user.SetCount(kWebSiteCounter, qMax(0, int(surnames.size()) - 1));
    user.SetProgress(0);
    if (user.AbortRequested()) {
      files.RemoveMade();
      run.outcome = WebSiteRun::Aborted;
      return run;
    }

    files.Write(QStringLiteral("tesk98.htm"), CaptionPage(french, PS.database.DatabaseDisplayName));
    files.Write(QStringLiteral("tesk99.htm"), HomePage(french, data.PersonCount(), data.FamilyCount(), counts.total));

    const QString creating = TrIn(french, "Création des fichiers html", "Creating htm files");
    user.SetCountCaption(kWebSiteCounter, creating);
    user.SetStatus(creating);
    user.Poll();

    const QByteArray head = SurnamePageHead(stamp);
    const QByteArray end(kSurnamePageEnd);
    QSet<QString> written;
    QString current;
    QByteArray rows;
    bool open = false;
    PageQueue queue(files);
    const auto finish = [&] {
      if (!open) return;
      const QString name = names.FileNameOf(current);
      if (written.contains(name)) {
        queue.Drain();
        files.Reopen(name, rows.mid(head.size()), end);
      } else {
        written.insert(name);
        rows.append(end);
        queue.Write(name, std::move(rows));
      }
      rows = QByteArray();
      open = false;
    };
    // The persons without a surname have a page of their own, linked from the Others page.
    QByteArray noSurname;
    data.PersonsBySurname([&](int index, int count, const SurnamePerson& person) {
      if (person.surname.isEmpty()) {
        if (noSurname.isEmpty()) noSurname = head;
        AppendSurnameRow(noSurname, person);
      } else {
        if (!open || person.surname != current) {
          finish();
          current = person.surname;
          open = true;
          rows = head;  // the page begins with its head
        }
        AppendSurnameRow(rows, person);
      }
      // Repainting after every row would cost more than the pages themselves.
      if (index % 256 == 0 || index + 1 == count) {
        user.SetCount(kWebSiteCounter, index);
        user.SetProgress(count > 0 ? int(qint64(index) * 100 / count) : 0);
        if (user.AbortRequested()) return false;
      }
      return true;
    });
    if (user.AbortPending()) {
      queue.Drain();
      files.RemoveMade();
      run.outcome = WebSiteRun::Aborted;
      return run;
    }
    finish();
    if (letters.noSurnameEntry) {
      if (noSurname.isEmpty()) noSurname = head;
      noSurname.append(end);
      queue.Write(QString::fromLatin1(kNoSurnameFileName), std::move(noSurname));
    }
    queue.Drain();
  } catch (const db::DbError& e) {
    run.outcome = WebSiteRun::Failed;
    run.error = e.message();
    return run;
  }
  run.failures = files.failures();
  run.firstFailure = files.firstFailure();
  return run;
}

void WebSiteCommand(MainWindowPort& window) {
  LongCommand command(window.Panel());
  if (!command.entered()) return;
  const CommandPanel& p = command.panel();
  const QString base = PS.settings.DatabasesDir.isEmpty() ? MadeUserDataFolder() : PS.settings.DatabasesDir;
  const QString folder = WithTrailingSlash(base) + QStringLiteral("html");

  struct stat st;
  const bool exists = LinkStat(folder, st);
  if (exists ? !S_ISDIR(st.st_mode) : !QDir().mkdir(folder)) {
    Dialogs().Error(QStringLiteral("Cannot create HTML directory"));
    return;
  }

  // Old pages are deleted only when the user agrees, whatever they are.
  const QStringList oldPages = OldPages(folder);
  if (!oldPages.isEmpty()) {
    ConfirmTexts texts;
    texts.headline = Tr("Le repertoire :", "The directory :");
    texts.object = folder;
    texts.state = Tr("existe déja.", "already exists.");
    texts.question = Tr("Voulez vous supprimer les fichiers html de ce repertoire ?",
                        "Do you want to delete the html files existing in this directory?");
    texts.confirmCaption = Tr("Supprimer fichiers", "Delete html files");
    if (!ConfirmWithForm18(ConfirmOperation::WebSite, texts)) return;
    for (const QString& name : oldPages) ::unlink(Native(WithTrailingSlash(folder) + name).constData());
  }

  QLabel* caption = p.counterCaptions.value(kWebSiteCounter);
  QLineEdit* counter = p.counters.value(kWebSiteCounter);
  window.ShowPedigreePage();
  const QString topics = Tr("Création des rubriques html", "Creating topics for html");
  if (caption) caption->setText(topics);
  command.ShowProgress();
  command.ShowAbort();
  command.SetStatusRed();
  command.Hide({p.personList});
  command.Show({p.status, caption, counter});
  command.SetStatus(topics);
  command.Poll();
  // A click on the abort button before the pages have begun is not taken for an abort.
  command.ClearAbort();

  const WebSiteRun run = WriteWebSite(folder, PS.French(), command);
  if (run.outcome == WebSiteRun::Aborted) return;
  if (run.outcome == WebSiteRun::Failed) {
    Dialogs().Error(run.error);
    return;
  }
  Shell().Beep(BeepKind::Exclamation);

  if (run.failures > 0) {
    Dialogs().Error(Tr("%1 fichier(s) html n'ont pas pu être écrits dans le repertoire\n%2\n\nPremier fichier en "
                       "échec : %3",
                       "%1 html file(s) could not be written in directory\n%2\n\nFirst failing file: %3",
                       QString::number(run.failures), folder, run.firstFailure));
  } else if (run.counts.total == 0) {
    Dialogs().Error(Tr("Problème lors de la création des fichiers html\n\n\"Aucun nom trouvé.",
                       "There was a problem while trying produce the html files\n\n\"No surname found."));
  } else {
    Dialogs().Information(SummaryText(folder, run.counts));
  }
}

QString PdfOutputPath(const QString& folder, const QString& descriptorFileName) {
  const int dot = int(descriptorFileName.lastIndexOf(u'.'));
  const QString stem = dot > 0 ? descriptorFileName.left(dot) : descriptorFileName;
  return folder + stem + QStringLiteral(".pdf");
}

namespace {

// The export itself; the closing text when it wrote the file, nothing when it ended otherwise (after
// its own message, or silently on an abort or a cancel).
std::optional<QString> ExportPdf(LongCommand& command, MainWindowPort& window);

}  // namespace

void PdfCommand(MainWindowPort& window) {
  std::optional<QString> closing;
  {
    LongCommand command(window.Panel());
    if (!command.entered()) return;
    closing = ExportPdf(command, window);
  }
  // The window is back in its normal state before the closing message.
  if (!closing) return;
  Shell().Beep(BeepKind::Exclamation);
  Dialogs().Information(*closing);
}

namespace {

std::optional<QString> ExportPdf(LongCommand& command, MainWindowPort& window) {
  const CommandPanel& p = command.panel();
  const QString path = PdfOutputPath(MadeUserDataFolder(), PS.database.OpenDatabaseFileName);
  DatabasePublishData data;

  try {
    if (data.PersonCount() == 0) {
      Dialogs().Information(Tr("La base ne contient aucune personne : aucun fichier PDF n'a été créé.",
                               "The database holds no person: no PDF file was created."));
      return std::nullopt;
    }
  } catch (const db::DbError& e) {
    Dialogs().Error(e.message());
    return std::nullopt;
  }

  if (PathExists(path) &&
      !ConfirmOverwrite(ConfirmOperation::PdfOverwrite, Tr("Le fichier PDF :", "The PDF file :"), path))
    return std::nullopt;

  // The pages go to a temporary file beside the PDF file as they are drawn: a folder that takes no
  // file is found before any page is drawn.
  pdf::PdfDocument document(path);
  if (!document.ok()) {
    Dialogs().Error(Tr("Le fichier %1\nne peut pas être créè :\n%2", "The file %1\ncannot be created:\n%2", path,
                       document.TakeError()));
    return std::nullopt;
  }
  document.SetTitle(PS.database.DatabaseDisplayName);

  command.ClearAbort();
  window.ShowPedigreePage();
  command.ShowExportPanel();
  command.Poll();
  // A click on the abort button before the export has begun is not taken for an abort.
  command.ClearAbort();
  if (p.progress) p.progress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(255, 0, 0); }"));
  command.SetStatusRed();
  command.SetStatus(Tr("Exportation en cours vers fichier PDF...", "Exporting to PDF file..."));

  command.SetProgress(0);
  command.Poll();

  PdfExportOptions options;
  options.french = PS.French();
  options.programDir = PS.settings.ProgramDir;
  options.databaseFolder = PS.database.OpenDatabaseDir;
  PdfExportRun run;
  try {
    run = ExportPersons(data, document, options, command);
  } catch (const db::DbError& e) {
    if (p.progress) p.progress->setStyleSheet(QString());
    Dialogs().Error(e.message());
    return std::nullopt;
  }
  if (p.progress) p.progress->setStyleSheet(QString());

  if (run.aborted) {
    // The user agreed to replace the old file: an aborted export leaves no file of that name (and the
    // document's temporary file goes with the document).
    if (FileExists(path)) RemoveFile(path);
    return std::nullopt;
  }
  QString why;
  if (!document.Save(path, &why)) {
    Dialogs().Error(Tr("Le fichier %1\nne peut pas être créè :\n%2", "The file %1\ncannot be created:\n%2", path, why));
    return std::nullopt;
  }
  QString text = Tr("Fichier  %1 créè\n\nIl contient %2 entrées", "File \n\n%1 \n\nsuccessfully created.", path,
                    QString::number(run.pages));
  if (run.unmappable > 0)
    text += Tr("\n\n%1 caractère(s) absents des polices PDF ont été remplacés par \"?\".",
               "\n\n%1 character(s) the PDF fonts lack were replaced by \"?\".", QString::number(run.unmappable));
  return text;
}

}  // namespace

}  // namespace kf::publish
