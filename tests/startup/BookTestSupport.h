#pragma once

#include <QString>
#include <QStringList>

class TestDatabase;

// Copies files the build made (its Bin folder) into a test home's Bin folder.
void copyBuiltFiles(const QString& binFolder, const QStringList& files);
class FoundationTestHome;

// A workstation's base folder home/books/ with the books ACME and Shop (each
// holding a stand-in database file); the settings make ACME the current
// book on this computer. Starts the foundation units in home and returns
// the base folder.
QString startWithBookFolders(const FoundationTestHome& home);

// The database images and their backups.
inline const QStringList DatabaseImages = {
    QStringLiteral("EMPTY_DB.FDB"),  QStringLiteral("EMPTY_DB.FBK"),  QStringLiteral("ARABIC_DB.FDB"),
    QStringLiteral("ARABIC_DB.FBK"), QStringLiteral("ENGLISH_DB.FDB"), QStringLiteral("ENGLISH_DB.FBK"),
};
// A folder on the test server for books of one test: made here (the server
// shares this machine's file system), open to the server's own user, and
// removed with what the server made in it.
class ServerBookFolder {
public:
    ServerBookFolder();
    ~ServerBookFolder();
    ServerBookFolder(const ServerBookFolder&) = delete;
    ServerBookFolder& operator=(const ServerBookFolder&) = delete;

    // The base folder with "/" at the end.
    QString base() const { return m_base; }
    // Makes the folder of book `book`, writable by the server.
    void makeBookFolder(const QString& book) const;
    // "host/port" and "host/port:" of the test server; its SYSDBA password.
    static QString server();
    static QString databaseServer();
    static QString adminPassword();

private:
    QString m_base;
};
