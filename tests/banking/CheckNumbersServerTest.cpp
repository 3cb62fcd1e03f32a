// Two workstations save new checks on one bank at the same moment, on the
// test server: each takes its own number from the bank's counter, n + 1
// and n + 2, though both were proposed n + 1. Each workstation is this
// test's program run again on the same book (the variable below tells it
// so).

#include "banking/CheckSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "ledger/MainDm.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

namespace {
constexpr int Workstations = 2;
const char* const BookVariable = "ORBLEK_CHECK_WORKSTATION_BOOK";
const QString Line = QStringLiteral("workstation\t");

// In a workstation's run: opens the book, enters a check of vendor 1 (his
// bank's number proposed), says "ready", waits for "go", saves it and says
// the number it holds, or the failure's message.
void saveAsWorkstation()
{
    ScopedDialogScript none; // a question would stop the workstation
    SalesBook book(qEnvironmentVariable(BookVariable));
    book.createSales();
    ClientDataSet& banks = *book.dm().cdsBanks;
    banks.active() ? banks.refresh() : banks.open();
    TdmSales& sales = book.sales();
    for (ClientDataSet* set : {sales.cdsVendors, sales.cdsChecks})
        set->active() ? set->refresh() : set->open();
    ClientDataSet& checks = *sales.cdsChecks;
    checks.insert();
    sales.cdsCheckItems->refresh();
    checks.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(1);
    CheckVendorChosen();
    checks.fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(QDate::currentDate().year(), 1, 31));
    checks.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
    const auto say = [](const QString& text) { std::cout << (Line + text).toStdString() << std::endl; };
    say(QStringLiteral("ready\t") + checks.fieldByName(QStringLiteral("CHECK_NO")).asString());
    std::string go;
    std::getline(std::cin, go);
    try {
        SaveCheck();
        say(QStringLiteral("saved\t") + checks.fieldByName(QStringLiteral("CHECK_NO")).asString());
    } catch (const AppError& error) {
        say(QStringLiteral("failed\t") + error.message());
    }
}
}

TEST(CheckNumbers, TwoWorkstationsSavingAtOnceTakeTheNextTwoNumbers)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (qEnvironmentVariableIsSet(BookVariable)) {
        saveAsWorkstation();
        return;
    }
    SalesBook book(TestDatabase::Where::Server);
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, CHECK_NMBR_PREFIX,"
                                       " LAST_CHECK_DIGIT, CHECK_NMBR_POSTFIX) VALUES (1, 'Local bank', '1', 1, 'CH-', 100, '/A')"));
    book.addVendor(1, QStringLiteral("Gulf Supplies"));
    // The book has been opened before (its first start seeded its lists).
    book.createSales();

    std::vector<std::unique_ptr<QProcess>> runs;
    for (int w = 0; w < Workstations; ++w) {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(BookVariable), book.fixture.db().file());
        run->setProcessEnvironment(environment);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=CheckNumbers.TwoWorkstationsSavingAtOnceTakeTheNextTwoNumbers")});
        runs.push_back(std::move(run));
    }
    QList<QString> outputs(Workstations);
    for (int w = 0; w < Workstations; ++w) {
        while (!outputs[w].contains(Line + QStringLiteral("ready")) && runs[w]->state() != QProcess::NotRunning) {
            runs[w]->waitForReadyRead(1000);
            outputs[w] += QString::fromUtf8(runs[w]->readAll());
        }
        ASSERT_TRUE(outputs[w].contains(Line + QStringLiteral("ready\tCH-101/A"))) << outputs[w].toStdString();
    }
    for (auto& run : runs)
        run->write("go\n");
    for (auto& run : runs)
        run->waitForBytesWritten(5000);
    QSet<QString> numbers;
    for (int w = 0; w < Workstations; ++w) {
        ASSERT_TRUE(runs[w]->waitForFinished(120000)) << "workstation " << w << " did not end";
        outputs[w] += QString::fromUtf8(runs[w]->readAll());
        for (const QString& line : outputs[w].split(u'\n')) {
            const QStringList parts = line.trimmed().split(u'\t');
            if (line.startsWith(Line) && parts.size() == 3 && parts[1] != QLatin1String("ready")) {
                EXPECT_EQ(parts[1], QStringLiteral("saved")) << parts[2].toStdString();
                numbers.insert(parts[2]);
            }
        }
    }
    EXPECT_EQ(numbers, (QSet<QString>{QStringLiteral("CH-101/A"), QStringLiteral("CH-102/A")}));
    const auto value = [&](const QString& sql) { return readValue(*book.fixture.db().connect(), sql); };
    EXPECT_EQ(value(QStringLiteral("SELECT LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID = 1")).toInt(), 102);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CHECKS")).toInt(), 2);
}
