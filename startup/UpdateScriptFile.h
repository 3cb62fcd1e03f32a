#pragma once

#include "platform/db/SqlScript.h"

#include <QList>
#include <QString>

// The database update script "FireBirdChngs.Sql": the schema changes made
// since the database images were built, for books made before them.
//
// A script is a sequence of sections. A section starts with a header line
// that holds only its number and a colon ("10003:"); numbers grow through
// the file. Its statements follow as the schema scripts write them
// (SqlScript.h): as written, with letter case, string literals and comments
// kept, ending with ";" or with the terminator chosen by SET TERM for
// procedure and trigger bodies. Each section starts with ";" as its
// terminator. Before the first header only comments may stand.
//
// A book records the last section it received in its KEYS row "FIREBIRD".
// Each section runs in one transaction with that record, so a section is
// either applied and recorded or not applied at all; a table made in a
// section can be filled from the next section on (the engine makes it
// usable when its transaction commits).
struct UpdateScriptSection {
    int number = 0;
    int line = 0;                       // the header's line, from 1
    QList<SqlStatement> statements;     // lines numbered as in the file
};

// Reads a script. Raises DbError naming source and line for a header out of
// order, statements before the first header, or a statement that does not
// end.
QList<UpdateScriptSection> ParseUpdateScript(const QString& text, const QString& source);
// Reads the script file; AppError when it cannot be read.
QList<UpdateScriptSection> ReadUpdateScriptFile(const QString& path);
// The last section's number; 0 for a script without sections.
int GetScriptLastSectionNumber(const QList<UpdateScriptSection>& sections);
