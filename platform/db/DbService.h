#pragma once

#include <QString>

// Backup and restore through Firebird's service manager. The backup file
// lives where the caller runs: its bytes travel through the service
// connection, so a database on another machine is backed up to, or
// restored from, a file of this one, with the database administrator's
// login only (no share, no operating-system account). 'server' is empty for
// the embedded engine, else "host" or "host/port" as in a database address;
// 'database' is the path as that engine sees it.
struct DbServiceLogin {
    QString server;
    QString user;
    QString password;
};

namespace DbService {
// Writes a backup of database to backupFile (replaced only once the backup
// is whole). Raises DbError with the engine's reason, or AppError when the
// file cannot be written.
void backup(const DbServiceLogin& login, const QString& database, const QString& backupFile);
// Makes database from backupFile (page size 4096, read-write, forced
// writes). A database that exists already is never replaced: the engine
// refuses it, and so does this. Raises DbError with the engine's reason, or
// AppError when the file cannot be read.
void restore(const DbServiceLogin& login, const QString& backupFile, const QString& database);
// Turns the database's forced writes on or off: off, a commit no longer
// waits until the disk holds its pages (for a tool that writes a book it
// may throw away). Raises DbError with the engine's reason.
void setForcedWrites(const DbServiceLogin& login, const QString& database, bool on);
}
