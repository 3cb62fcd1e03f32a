/*
 * Puts the data modules over a sample book in member order: the fixture opens the database, the
 * modules follow, and each constructor's body then registers them with the shell. SQL from the
 * tests runs on the fixture's connection.
 */
#include "tests/resources/SampleBook.h"

#include "ledger/MainDm.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/SalesDm.h"
#include "shell/ShellModules.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/support/TestEnvironment.h"

SampleBook::SampleBook(const QString& image, int employee)
    : fixture(TestDatabase::Where::Embedded, TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + image),
      modules(employee)
{
    registerModules();
}

SampleBook::SampleBook(const TestDatabase::LocalFile& book, int employee) : fixture(book), modules(employee)
{
    registerModules();
}

SampleBook::SampleBook(TestDatabase::Where where, const QString& image, int employee)
    : fixture(where, TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + image), modules(employee)
{
    registerModules();
}

SampleBook::SampleBook(const ServerBook& book, int employee) : fixture(book.file), modules(employee)
{
    registerModules();
}

void SampleBook::registerModules()
{
    for (QObject* module : std::initializer_list<QObject*>{dmMis, dmReport, dmMain, dmSales})
        ShellModules::Register(module);
}

// Runs before the members are destroyed, so the shell lets go of the modules, in the reverse of
// their registration, while they still exist.
SampleBook::~SampleBook()
{
    for (QObject* module : std::initializer_list<QObject*>{dmSales, dmMain, dmReport, dmMis})
        ShellModules::Unregister(module);
}

DbConnection& SampleBook::conn()
{
    return fixture.dm().sqlConn;
}

// Answers the first column of the first row; with no row the QVariant is invalid, so toInt() gives
// 0, just as a COUNT(*) of nothing does.
QVariant SampleBook::value(const QString& sql, const QVariantMap& params)
{
    DbQuery query(conn(), sql);
    query.setParams(params);
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}
