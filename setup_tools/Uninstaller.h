#pragma once

#include <QString>
#include <QStringList>

struct TSetupIni;

// The removal of an installation through its record (Installer.h).
//
// Always, first: the running program's lock (OnlineUpdate::ProgramLockPath
// of the identifier) must not be held, else "The application is running.
// Quit the application before uninstalling" and nothing changes; the
// uninstaller holds it itself until the end.
// The record: the identifier's record folder; when it is missing the user
// is told and asked for the product's identifier, which must be a braced
// GUID.
// With RemoveFiles: the list of installed files must be there (else the
// removal stops); its lines are walked from the last to the first, and a
// line's file is deleted only when its path lies under the install roots,
// also once every symbolic link on its way is followed (a folder of the
// installation replaced by a link leads nowhere else), and it still has the
// SHA-256 the record holds for that path; any other line's file stays and
// is reported. The settings and the record's files go the same way.
// Then the accounting program's settings go: the settings file, the
// installation's secret beside it, and their folder when then empty. With
// RemoveFiles, folders emptied by the deletions go too, and the program's
// own folders left non-empty (its books, for one) are reported.
// Last the record goes: the record's files, the uninstaller's own copy
// among them, and its folder last.

struct TUninstallResult {
    QStringList Kept;        // list lines whose files were left, with the reason
    QStringList FoldersLeft; // folders left non-empty
};

// The record folder of the identifier, asking for another identifier when
// that record is missing. Raises AppError for an answer that is no braced
// GUID.
QString FindInstallRecord(const QString& guid);

// Raises AppError in the user's language when refused or stopped.
TUninstallResult UninstallProduct(const TSetupIni& ini, bool RemoveFiles);
