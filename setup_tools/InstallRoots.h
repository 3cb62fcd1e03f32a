#pragma once

#include <QString>
#include <QStringList>

// Where the installer may put files and the uninstaller may remove them,
// for the user who runs them (each folder ends with "/"):
//   Prefix()            ~/.local/: the main program goes to its "bin/"
//   ProgramRoot()       Prefix() + "share/": locations of program files
//   CommonDataRoot()    the XDG data home: locations of common data
//   UserDataRoot()      the XDG configuration home: locations of user data
//   ApplicationsFolder  the XDG data home's "applications/": the menu entry
//   DesktopFolder       the desktop (xdg-user-dir DESKTOP): the desktop entry
// A location's base folder is <root>QUILLMERE/<program base name>/.
namespace InstallRoots {

QString Prefix();
QString ProgramRoot();
QString CommonDataRoot();
QString UserDataRoot();
QString ApplicationsFolder();
QString DesktopFolder();
// The root of a location's FUNCTION_ID 1 to 4; empty for any other value.
QString LocationRoot(int functionId);
// True for a clean absolute path below one of the first four folders, or
// directly in the applications or the desktop folder.
bool Contains(const QString& path);
// True for an existing path that, every symbolic link on its way followed,
// still lies where Contains() allows (the folders themselves resolved): a
// folder of an installation replaced by a link leads nowhere else.
bool ContainsResolved(const QString& path);

}
