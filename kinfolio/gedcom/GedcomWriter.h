// GEDCOM export logic: the rows of the six tables in, the bytes of a GEDCOM 5.5 file out
// (Windows-1252, "1 CHAR ANSI", CR LF line ends). No window and no file: the export command reads the
// rows from the open database, asks for the submitter, and writes the bytes to the chosen path.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

#include "kinfolio/gedcom/GedcomTables.h"

namespace kf::gedcom {

// The four record loops, in the order in which they run.
enum class ExportPhase { Persons, Families, Sources, Repositories };

struct Submitter {
  QString name, address, town, country, phone;
};

struct ExportOptions {
  QString databaseBaseName;  // the "1 FILE" line names databaseBaseName + ".ged"
  QDate today;               // the header's date
  Submitter submitter;
};

struct ExportCallbacks {
  // After each record: the loop, the records written before this one, and the loop's total.
  std::function<void(ExportPhase phase, int counter, int total)> progress;
  // Polled after each person (the persons loop is the one that can be aborted).
  std::function<bool()> abortRequested;
};

struct ExportReport {
  bool aborted = false;
  int persons = 0, families = 0, sources = 0, repositories = 0;  // records written
  int charsReplaced = 0;     // characters outside Windows-1252, written as "?"
  int pointersLeftOut = 0;   // links to sources, repositories, persons or families that do not exist
  int eventsAsEven = 0;      // family events without their family, written as EVEN under the person
  int eventsLeftOut = 0;     // events whose person does not exist, or without a type
  int objectsLeftOut = 0;    // multimedia rows of no written person, or holding nothing but their person
  int familiesMade = 0;      // families written for a couple's event that had no family row
  int spousesLeftOut = 0;    // spouses named by events of one person (not a couple's event)
  int picturesLeftOut = 0;   // persons' pictures without a file name
  int notesLeftOut = 0;      // the note of the empty family, which is not written
};

// One line per count of the report that is not 0 and tells of something changed or left out, each
// beginning with a line break; empty when everything went.
QString ExportReportText(const ExportReport& report, bool french);

struct ExportResult {
  QByteArray bytes;  // empty when aborted
  ExportReport report;
};

// Writes HEAD, SUBM, the persons (ascending Person_id), the families but the empty one (ascending
// Family_id), the sources, the repositories and TRLR.
ExportResult WriteGedcom(const GedcomTables& tables, const ExportOptions& options,
                         const ExportCallbacks& callbacks = {});

// "Exporting to Gedcom file..." (the status text while the export runs).
QString ExportStatusText(bool french);
// "Persons exported", "Families exported", ... (the caption of the record counter).
QString ExportCounterCaption(ExportPhase phase, bool french);

}  // namespace kf::gedcom
