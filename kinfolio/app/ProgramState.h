// The program-wide state of Kinfolio: one global instance, read and written by every window. Its
// fields are grouped by the part of the program that owns (writes) them: PS.settings.DatabasesDir,
// PS.database.DatabaseOpen, PS.pedigree.CurrentPersonId, PS.cancel.BackupCancelled...
#pragma once
#include <QString>

#include "kinfolio/app/common/ConfigFile.h"
#include "kinfolio/app/common/DatabaseFiles.h"

namespace kf {

struct ProgramState {
  // Language, folders and settings: read from the settings file at start, changed by the
  // configuration window and the start-up code.
  struct Settings {
    char LanguageCode = 0;  // "F" French, "?" not yet chosen, anything else English
    QString ProgramDir;      // ends with "/"
    QString ConfigFilePath;
    QString DatabasesDir, ExcelDir, GedcomDir;
    ConfigImage Config;      // byte images of the settings file's fields (LanguageCode lives above)
    bool SkinOn = false;
    bool AutoSaveEnabled = false;
    QString StartDate, StartTime;
    QString CommandLineDatabase;
    bool EventTypeBoxesAllTicked = false;
  } settings;

  // The open database: set by opening and closing it.
  struct Database {
    bool DatabaseOpen = false;
    QString OpenDatabasePath, OpenDatabaseDir, OpenDatabaseFileName, OpenDatabaseBaseName;
    QString PersonsTableName, EventsTableName, FamiliesTableName, MultimediaTableName, SourcesTableName,
        RepositoriesTableName;
    QString DatabaseDisplayName;
  } database;

  // The last created database (kept until the next creation): set by the creation commands.
  struct NewDatabase {
    QString NewDatabaseName;
    DatabaseFileSet NewDatabaseFiles;
  } newDatabase;

  // The current person and what the pedigree page shows of it: set by the pedigree page.
  struct Pedigree {
    int CurrentPersonId = 0;
    QString CurrentPersonSex;
    int CurrentPersonFamc = 0;
    int ChildCount = 0;
    int PedigreeFatherId = 0, PedigreeMotherId = 0;
    int PedigreePaternalGrandfatherId = 0, PedigreePaternalGrandmotherId = 0;
    int PedigreeMaternalGrandfatherId = 0, PedigreeMaternalGrandmotherId = 0;
    int PedigreeFatherFamc = 0, PedigreeMotherFamc = 0;
    QString CurrentPicturePath, CurrentPictureTitle;
    QString CurrentPictureExtension;  // last three characters of an existing picture file's path
    // Picture slots 1 to 10 of the person sheet (index 0 is slot 1): file and title of the person's
    // first ten multimedia rows.
    QString SheetPictureFile[10], SheetPictureTitle[10];
    QString PersonEventsFilter;
    int FilteredEventCount = 0;
    int EventGridRows = 1, EventWorkGridRows = 1;
  } pedigree;

  // Navigation and search: the locate options, the search pages' picks and ranges, the bookmarks.
  struct Navigation {
    bool LocateCaseInsensitive = false;  // the locate options of every Person_id locate in the person list
    int SearchPickedPersonId = 0;
    int SearchIdFrom = 0, SearchIdTo = 0;
    int BookmarkId1 = 0, BookmarkId2 = 0, BookmarkId3 = 0;
  } navigation;

  // The highest ids in use: read when a database opens, raised by every creation.
  struct Ids {
    int LastPersonId = 0, LastFamilyId = 0, LastSourceId = 0, LastRepositoryId = 0;
  } ids;

  // Cancel flags of the shared confirmation window, one per operation that asks it.
  struct CancelFlags {
    bool DestroyCancelled = false, GedcomOverwriteCancelled = false, BackupCancelled = false;
    bool RestoreCancelled = false, WebSiteCancelled = false, ExcelOverwriteCancelled = false;
    bool PdfOverwriteCancelled = false;
  } cancel;

  bool French() const { return settings.LanguageCode == 'F'; }
};

extern ProgramState PS;

// Puts every variable back to its start value (tests start each case from here): a default-made
// state, so a field added to any group is reset too.
void ResetProgramState();

}  // namespace kf
