#pragma once

#include <QString>
#include <QStringList>

// The version information of the program, written into it when it is
// built: the keys of the version block and the short record read from them
// at start.

// The identifier the installer registers the system under; the online
// update check finds the installer's file list by it.
inline const QString ApplicationGuid = QStringLiteral("{A1F297E7-790A-4BAC-A672-E7D57CAF5CE8}");

struct TShortVersionInfo {
    QString ProductId;      // "Internal Name" after its first blank (all of it without one)
    QString ProductName;    // "Product Name"
    QString VersionFullNo;  // "Product Version"
    int VersionMajNo = 0;   // the number before the first "." of VersionFullNo (0 when none)
};

// Filled at the unit's start (InitVersionInfo).
extern TShortVersionInfo ShortVersionInfo;

// Clears List and fills it, sorted, with "Size=" and the size of the
// version block, then a line "<listed name>=<value>" for each key of the
// block whose value is not blank (trimmed): Company Name, Description, File
// Version, Internal Name, Copyright, TradeMarks, Original File Name,
// Product Name, Product Version, Comments, Author; true. FileName empty
// means the running program, the one file that carries a version block
// here; any other file gives "No FileVersionInfo found" and false.
bool GetVersionInfoList(QStringList& List, const QString& FileName = {});

// The unit's start: ShortVersionInfo from the running program's block.
void InitVersionInfo();
