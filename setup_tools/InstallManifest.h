#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The install manifests of a package: four data packets in its "data/"
// folder forming the tree application -> location -> folder -> file.
//   tblApplics.xml   MAJOR_ID, TITLE, ACCOUNT_T (the application's kind)
//   tblLocations.xml MINOR_ID, PARENT_ID (= MAJOR_ID), TITLE, FUNCTION_ID
//   tblFolders.xml   DETAIL_ID, PARENT_ID (= MINOR_ID), TITLE, FUNCTION_ID
//   tblFiles.xml     FILE_ID, PARENT_ID, SELECTED, NODE_LEVEL, DESCRIPTION
//                    (the file name), CLASS, NORMAL, NOTES: NODE_LEVEL 2 files
//                    belong to a location (PARENT_ID = MINOR_ID), NODE_LEVEL 3
//                    files to a folder (PARENT_ID = DETAIL_ID)
// Rows come in key order; files in the order of tblFiles.

// Application kinds (ACCOUNT_T).
enum TApplicKind { DatabaseServer = 0, InstalledApplic = 1, CommonApplic = 2, ThirdPartyApplic = 3, SystemFiles = 4 };

struct TManifestFolder {
    int DetailId = 0;
    QString Title;
    int FunctionId = 0;
    QStringList Files;
};

struct TManifestLocation {
    int MinorId = 0;
    QString Title;
    int FunctionId = 0;
    QList<TManifestFolder> Folders;
    QStringList Files; // files of a location without folders
};

struct TManifestApplic {
    int MajorId = 0;
    QString Title;
    int Kind = 0;
    QList<TManifestLocation> Locations;
};

// Reads the four manifests of dataFolder; a missing or damaged one raises
// AppError naming it.
QList<TManifestApplic> ReadInstallManifests(const QString& dataFolder);
// Writes them (for the package maker), keys numbered in the given order.
void WriteInstallManifests(const QString& dataFolder, const QList<TManifestApplic>& applics);
