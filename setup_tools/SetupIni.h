#pragma once

#include <QString>

// The package description "setup.ini" (the installer reads the package's,
// the uninstaller the copy "Setup.ini" of the install record). Booleans are
// written as 1 or 0; any other whole number reads as true.
struct TSetupIni {
    QString ApplicExeName;      // Setup/ApplicExeName: the main program's file name
    QString ApplicFullName;     // Setup/ApplicFullName: the product's display name
    QString GuidId;             // Install/GuidId: the application identifier, a braced GUID
    QString DskTopShortCutName; // Install/DskTopShortCutName: the desktop entry's name
    bool InstallDbServer = false; // Setup/InstallDbServer: read; the distribution provides the server
    bool AddShortCut = true;    // Install/AddShortCut
    bool Remove = true;         // UnInstall/Remove: the uninstaller deletes the installed files

    // The base name of ApplicExeName: names the program's folders.
    QString ExeBaseName() const;
};

// Raises AppError "shutting down: setup.ini file was not found" when the
// file is missing.
TSetupIni ReadSetupIni(const QString& path);
void WriteSetupIni(const QString& path, const TSetupIni& ini);

// "{" 8-4-4-4-12 hexadecimal digits "}".
bool IsBracedGuid(const QString& text);
// A name that stays one entry of one folder: not empty, not "." or "..",
// without "/", "\" or a control character.
bool IsSinglePathComponent(const QString& name);
