#pragma once

#include "setup_tools/InstallManifest.h"
#include "setup_tools/SetupIni.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A package folder made for a test: setup.ini, the manifests, the files of
// the installed-application folder with the uninstaller and its
// dictionaries, and SHA256SUMS over all of them.
struct TestPackage {
    TSetupIni ini;
    QList<TManifestApplic> applics;
    QList<QPair<QString, QByteArray>> programFiles; // FILES/INSTALLED APPLIC/<name>

    // The product "a.bin" with a.bin in location "Bin" and b.txt in "Doc",
    // both of kind 1 under the program files, the desktop entry on.
    static TestPackage twoFiles();
    // Writes the package into folder (created) and returns folder + "/".
    QString write(const QString& folder) const;
};

inline const QString TestGuid = QStringLiteral("{0B5E8F4C-3D2A-4E61-9A7B-1C2D3E4F5A6B}");

// Every file below root, by path from it, with its bytes: what a refused
// or repeated run must leave as it was.
QList<QPair<QString, QByteArray>> folderSnapshot(const QString& root);
