// A new database built out of sight. Its files are made in a hidden folder of the target folder
// (".kf-new-<pid>-<random>/"), which no list of databases shows, and put in place by renames once
// they are whole: the table files first, the descriptor (.kfo) last, so that a database that can be
// listed is always complete. What a killed build left (the hidden folder, table files placed before
// their descriptor) is removed by the next build in that folder.
#pragma once
#include <QString>

#include <functional>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseLock.h"

namespace kf {

struct StagedBuild {
  bool built = false;    // the build said its files are whole
  CreateResult placing;  // TargetExists when a file of the name appeared, CopyFailed when a rename failed,
                         // OpenElsewhere when another program holds the name (holder)
  LockHolder holder;
  bool ok() const { return built && placing.ok(); }
};

// Runs build(stagingFolder) for a new database `name` in `folder`: the build makes the database's
// files (CreateDatabaseFiles into stagingFolder, then its rows) and returns true when they are whole.
// They are then put in place; on any other way out (false, an exception, a refused name) nothing of
// the new database stays. Nothing is built when a file of the new database already exists, or when
// another program holds the name's lock; the lock is held by the build until its end.
StagedBuild BuildStagedDatabase(const QString& folder, const QString& name,
                                const std::function<bool(const QString& stagingFolder)>& build);

// A message about a build's files as the user knows them: every path into a hidden staging folder
// of `folder` becomes the path in `folder` itself, and a table's work file ("X_P.db-new") the table
// file it becomes ("X_P.db"), so that the message names the database's files in their folder.
QString NamedAsPlaced(const QString& message, const QString& folder);

// Removes what builds killed part-way left in `folder` (their lock files included). Gives how many
// staging folders went.
int RemoveStagingLeftovers(const QString& folder);

}  // namespace kf
