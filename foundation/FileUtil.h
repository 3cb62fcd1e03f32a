#pragma once

#include <QString>
#include <QStringList>

// File and folder helpers of the start-up and the company books. Paths use
// "/" and are compared with letter case, as files are on this system.
// (The Windows network helpers beside them, which enumerate and map the
// shares of a Windows network, have no counterpart here.)
namespace FileUtil {

// Text with exactly one trailing "/" added when it has none ("/" for an
// empty text).
QString IncludeBackslash(const QString& Text);
// Adds Folder + "/" + name of every file (not folder) in Folder that
// matches Mask ("*.xml"; letter case counts).
void ListFilesByMask(const QString& Folder, const QString& Mask, QStringList& List);
// Adds the names of Folder's sub-folders, as full paths (with a trailing
// "/") when FullPaths, else as bare names; "." and ".." are left out.
void ListSubFolders(const QString& Folder, QStringList& List, bool FullPaths);
// Deletes the folder with all it holds, silently; a folder that is not
// there is no failure.
void DeleteFolderTree(const QString& Folder);
// This computer's host name; empty when it has none.
QString GetComputerNameText();

}
