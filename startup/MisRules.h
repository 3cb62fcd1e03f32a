#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QDateTime;

// Rules of the first data module's start-up that need no database or
// screen: the command line, the database address and the idle
// synchronisation timing.

// The command line's first argument, "&" read as a blank. The word is the
// text before the first "=" (the whole argument when it has none), taken
// exactly, in any letter case: "FILE", "PATH" or "NEW_SET_UP"; the value is
// the text after the first "=", in its own letter case (file names are
// case-sensitive here). PATH=/data/FILES/SHOP is a path, not a book name.
struct StartupArgument {
    enum class Kind { None, File, Path, NewSetUp };
    Kind kind = Kind::None;
    QString value;
};
StartupArgument ParseStartupArgument(const QString& argument);

// The database a "FILE" or "PATH" argument asks for, given the current
// database path: FILE=<book> is the book folder beside the current book's
// folder + "/PRUX.FDB"; PATH=<path> is the path, with "/PRUX.FDB" appended
// unless it names that file already (a separator at its end is kept once).
// Empty for any other argument.
QString StartupArgumentDatabase(const StartupArgument& argument, const QString& currentDatabase);

// The address sqlConn connects to (login handler):
// - a DatabaseServer ("address/port:") is followed directly by DatabaseName;
// - else a ServerNetName other than this computer's (letter case ignored)
//   gives ServerNetName + ":" + DatabaseName;
// - else the bare path, a local database; clearServer then says that the
//   stored DatabaseServer is to be written empty.
struct DatabaseAddress {
    QString address;
    bool clearServer = false;
};
DatabaseAddress ComposeDatabaseAddress(const QString& databaseServer, const QString& serverNetName,
                                       const QString& databaseName, const QString& thisComputer);

// Splits DatabaseServer at its first "/": the text up to and including it,
// and in port the rest (with the closing ":"); without "/", all of it and
// an empty port.
QString ExtractServerIpAndPort(const QString& databaseServer, QString& port);

// The idle synchronisation: a timer tick after idleMs milliseconds without
// user input (a wrapped tick counter's difference, taken modulo one hour)
// synchronises when at least 5 whole minutes of the current hour have
// passed and more than 0.004 day has passed since the last synchronisation
// (a clock set back never synchronises).
bool IdleSyncDue(quint32 idleMs, const QDateTime& lastUpdate, const QDateTime& now);

// An answer to the branch number question: a whole number of 0 or more,
// or -1 when the text is no such number.
int ParseBranchNumber(const QString& text);

// The account signature most of the given ones share (a majority vote over
// two candidates, in the order given, the first one counted too); "00000"
// when there is none.
QString MajorityAccountSignature(const QStringList& signatures);

// The organisation chart of an account signature ("1" marks the department
// component, "2" the division component; a signature shorter than five
// characters counts as padded with "0"): "1" or "2" for the one present,
// "12" or "21" for both in the order they stand, empty for neither.
QString DepDivOrgChartOf(const QString& signature);

// The display label of a field name: trimmed; from the second character on
// every "_" becomes a blank and an upper-case letter A to Z that does not
// follow a blank or "&" becomes lower case ("EMPLOYEE_ID" gives "Employee Id").
QString FieldDisplayLabel(const QString& fieldName);
