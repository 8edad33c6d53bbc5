// The program-wide state of Kinfolio: one struct, one global instance, read and written by every window.
#pragma once
#include <QString>

#include "kinfolio/app/common/ConfigFile.h"
#include "kinfolio/app/common/DatabaseFiles.h"

namespace kf {

struct ProgramState {
  // Language, folders and settings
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

  // Open database
  bool DatabaseOpen = false;
  QString OpenDatabasePath, OpenDatabaseDir, OpenDatabaseFileName, OpenDatabaseBaseName;
  QString PersonsTableName, EventsTableName, FamiliesTableName, MultimediaTableName, SourcesTableName,
      RepositoriesTableName;
  QString DatabaseDisplayName;

  // Last created database (kept until the next creation)
  QString NewDatabaseName;
  DatabaseFileSet NewDatabaseFiles;

  // Current person and pedigree page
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

  // Navigation, search and new ids
  bool LocateCaseInsensitive = false;  // the locate options of every Person_id locate in the person list
  int SearchPickedPersonId = 0;
  int SearchIdFrom = 0, SearchIdTo = 0;
  int BookmarkId1 = 0, BookmarkId2 = 0, BookmarkId3 = 0;
  int LastPersonId = 0, LastFamilyId = 0, LastSourceId = 0, LastRepositoryId = 0;

  // Cancel flags of the shared confirmation window, one per operation that asks it
  bool DestroyCancelled = false, GedcomOverwriteCancelled = false, BackupCancelled = false;
  bool RestoreCancelled = false, WebSiteCancelled = false, ExcelOverwriteCancelled = false;
  bool PdfOverwriteCancelled = false;

  bool French() const { return LanguageCode == 'F'; }
};

extern ProgramState PS;

// Puts every variable back to its start value (tests start each case from here).
void ResetProgramState();

}  // namespace kf
