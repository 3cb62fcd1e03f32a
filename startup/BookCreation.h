#pragma once

#include <QString>

class TdmMis;

// Making a company book. A book is never made by running DDL: it is a copy
// of a database image that ships with the program in its Bin folder,
// "EMPTY_DB.FDB" (the schema, no rows) or one of the sample images
// "ARABIC_DB.FDB" and "ENGLISH_DB.FDB" (the sample company, its texts in
// that language).
//
// Locally (no "APPLICATION"/"DatabaseServer"), the image is copied to the
// book's folder beside the current book. On a database server, the image's
// backup (".FBK") is restored through the server's service manager with the
// database administrator's login (TdmMis::DbAdminLoginId and DbAdminPasWrd):
// no share and no operating-system account is needed, but the book's folder
// must exist on the server (the engine makes no folders) and the server's
// user must be allowed to write in it.

// BasicComp: 0 "EMPTY_DB", 1 "ARABIC_DB", 2 "ENGLISH_DB".
// The image file of a choice; raises "Because of internal error, I was not
// able to create the database" for any other choice or a missing image.
QString DatabaseImageFile(int BasicComp, const QString& extension = QStringLiteral(".FDB"));

// Makes book CompName beside the current book (ConfigRec.App.DatabaseName)
// from the image BasicComp, or from the template file FileName (relative to
// the set-up folder) when one is given, and returns the new database's path
// as its engine sees it. A book that exists already is replaced only when
// the user answers Yes to "The files of the company to create do exist, if
// replaced all of its data will be lost, Replace it?" (sqlConn is
// disconnected first); any other answer raises "The file was not created.
// Operation was aborted". A copy that fails raises its reason.
QString MakeCompanyDatabase(TdmMis& dm, const QString& FileName, const QString& CompName, int BasicComp);
// The same, but a copy that fails is shown and gives an empty path.
QString CreateDatabase(TdmMis& dm, const QString& FileName, const QString& CompName, int BasicComp);
