// One file of a Paradox table seen as a header region followed by fixed-size pages. Changes are held
// in memory until CommitFiles writes them in place under a rollback journal.
#pragma once
#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace kf::db::paradox {

class PagedFile {
 public:
  PagedFile() = default;
  ~PagedFile();
  PagedFile(const PagedFile&) = delete;
  PagedFile& operator=(const PagedFile&) = delete;

  // Opens an existing file for reading and, when it allows it, writing; throws DbError.
  void open(const QString& path);
  // Reads `bytes` as the file `name` would hold them, read-only: every change throws DbError.
  void openBytes(const QString& name, const QByteArray& bytes);
  void close();
  bool isOpen() const { return fd_ >= 0 || inMemory_; }
  const QString& path() const { return path_; }
  // Pages start at headerSize and are pageSize long; the header is one region of its own.
  void setLayout(qint64 headerSize, qint64 pageSize);

  qint64 length() const { return len_; }  // with the pending changes
  bool dirty() const { return !pages_.empty() || len_ != diskLen_; }

  // Bytes of the file as the pending changes leave it; throws DbError past the end.
  QByteArray read(qint64 offset, qint64 size) const;
  // The same into `out` without an allocation. Reads go through pread, never a mapping: a file cut
  // short by another program while open gives a DbError, not a fault.
  void readInto(qint64 offset, char* out, qint64 size) const;
  // Records a change; pages whose bytes do not change stay clean.
  void write(qint64 offset, const QByteArray& bytes);
  // Shortens the file (applied once the change is committed).
  void truncate(qint64 length);
  // Drops the pending changes.
  void discard();

 private:
  friend void CommitFiles(const QString& journalPath, std::initializer_list<PagedFile*> files);
  struct Region {
    qint64 start, size;
  };
  Region regionOf(qint64 offset) const;
  QByteArray diskBytes(qint64 offset, qint64 size) const;  // zero-filled past what is kept
  void readDisk(qint64 offset, char* out, qint64 size) const;
  void afterCommit();

  QString path_;
  int fd_ = -1;
  bool inMemory_ = false;
  QByteArray memory_;  // the bytes of a file opened with openBytes
  bool writable_ = false;
  qint64 headerSize_ = 4096, pageSize_ = 4096;
  qint64 diskLen_ = 0;  // committed length
  qint64 len_ = 0;      // logical length
  qint64 keepLen_ = 0;  // prefix of the disk content still valid after a pending truncation
  std::map<qint64, QByteArray> pages_;  // region start -> pending bytes
};

// Writes the pending changes of the files: the original bytes of every page about to change go to a
// journal first (flushed), then the pages are written in place and flushed, then the journal is
// removed. A failure restores the original bytes and throws DbError; the files are as before.
void CommitFiles(const QString& journalPath, std::initializer_list<PagedFile*> files);

// Puts new files, written and flushed beside a table, in place of its files in one change: the whole
// content of each target goes to the journal first (flushed), then each new file is renamed over its
// target, then the journal is removed. A failure restores the targets and throws DbError; after a crash
// RecoverJournal does. `moves` pairs a new file with its target, all in the journal's folder; open
// PagedFiles of the targets still see the old files and must be opened again.
void ReplaceFiles(const QString& journalPath, const std::vector<std::pair<QString, QString>>& moves);

// Plays back a journal left by an interrupted commit (no-op when there is none); throws DbError
// when the files cannot be restored.
void RecoverJournal(const QString& journalPath);

}  // namespace kf::db::paradox
