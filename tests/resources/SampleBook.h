#pragma once

#include "resources/tools/sample/SampleModules.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QString>
#include <QVariant>

class DbConnection;

// A fresh copy of a built sample company image ("ENGLISH_DB.FDB" or
// "ARABIC_DB.FDB" of the Bin folder) with the program's data modules over
// it, as after the login of the employee (1: Khalid, the manager), each
// registered for the shell.
class SampleBook {
public:
    explicit SampleBook(const QString& image, int employee = 1);
    // The same on a book file of this computer, a copy made earlier and
    // left in place at the end.
    explicit SampleBook(const TestDatabase::LocalFile& book, int employee = 1);
    // A fresh copy of the image on the test server.
    SampleBook(TestDatabase::Where where, const QString& image, int employee = 1);
    // Another workstation on the book a test made on the test server.
    struct ServerBook {
        QString file;
    };
    explicit SampleBook(const ServerBook& book, int employee = 1);
    ~SampleBook();

    DbConnection& conn();
    QVariant value(const QString& sql, const QVariantMap& params = {});

    MisDmOnDatabase fixture;
    SampleModules modules;

private:
    void registerModules();
};
