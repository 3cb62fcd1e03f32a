#pragma once

#include "startup/UpdateScriptFile.h"

#include <QList>
#include <QString>

class TdmMis;

// Running the database update script (UpdateScriptFile.h) on the book
// dmMis is connected to as the database administrator.

// The script that ships with the program: BinFolder + "FireBirdChngs.Sql".
QString DatabaseUpdateScriptFile();

// At each start: brings the book up to the script. No script: nothing. A
// book without a "FIREBIRD" row is taken to be current: the row is made with
// the last section, nothing runs. Sections above the recorded one are
// pending: the user is told to back up first ("Do you want to backup
// first?"); Yes (back up, then start again) and Cancel end start-up and
// return false; No runs them, each with ExecuteScriptStatements. A failing
// section raises its error (the sections before it stay applied and
// recorded, so the next start resumes at the failed one). After the
// sections, the module's datasets that were open are read again, so that
// they hold the columns the sections added.
bool RunDatabaseUpdateScript(TdmMis& dm);

// The sections of script above section `applied`.
QList<UpdateScriptSection> GetPendingScriptStatements(const QList<UpdateScriptSection>& script, int applied);

// Runs one section in one transaction of its own, in which the book's
// "FIREBIRD" row takes the section's number: both are committed together,
// or neither. A section another workstation recorded meanwhile is left
// alone (false). Rights on the tables and procedures the section made are
// then given to every employee with a database user as his security level
// allows; a right that cannot be given is shown and logged. Raises the
// failing statement's error, naming the section and line.
bool ExecuteScriptStatements(TdmMis& dm, const UpdateScriptSection& section);
