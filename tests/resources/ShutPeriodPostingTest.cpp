// Every posting road of the program against a shut period, on the sample
// company in each language: the period the documents fall in is shut in
// every branch, and each road's posting is refused with its message in the
// user's language while nothing of it reaches the book (no voucher, line,
// balance, history, link, layer or posted mark). The invoice, the credit
// note, the vendor invoice, the debit memo and the journal voucher refuse
// before they write; every other road is refused by the voucher writer
// when it meets an item whose branch has shut the voucher's period.

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "startup/MisDm.h"
#include "tests/resources/PostingDriver.h"
#include "tests/resources/SampleBook.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QScopeGuard>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {
enum class Language { English, Arabic };

// The sample's answers to the program's questions; its messages are kept
// and answered OK.
class KeptMessages : public SampleDialogs {
public:
    DialogReply ask(const DialogRequest& request) override
    {
        switch (request.kind) {
        case DialogKind::Message:
        case DialogKind::Information:
        case DialogKind::Warning:
        case DialogKind::Error:
            shown << request.text;
            return {};
        default:
            return SampleDialogs::ask(request);
        }
    }
    QStringList shown;
};

// The tables a posting writes: each one's rows counted and hashed (each
// column but the blobs by its place and value), and the documents marked
// posted or closed.
QStringList postingFootprint(DbConnection& book)
{
    static const char* const written[] = {
        "JOURNAL_VOUCHERS",       "JOURNAL_VOUCHER_ITEMS",       "GL_ACC_BALANCES",
        "CUST_TRANS_HISTORY",     "VEND_TRANS_HISTORY",          "CUST_ACC_TOTALS",
        "VEND_ACC_TOTALS",        "RECORDS_RELEATED_TO_ME",      "BANK_BOOK",
        "BANK_RECONCILE",         "CARD_BOOK",                   "INVENTORY_PART_COSTS",
        "INVENTORY_PART_AVRG_COSTS", "INVENTORY_PART_COST_DRAWINGS", "INVENT_AVRG_PART_COST_DRAWINGS",
        "FISCAL_YEAR_PERIODS",    "PA_PAY_PERIOD_JOURNAL_DATA"};
    static const char* const marked[] = {
        "SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 1", "SELECT COUNT(*) FROM VENDOR_INVOICES WHERE POSTED = 1",
        "SELECT COUNT(*) FROM CREDIT_NOTES WHERE POSTED = 1",  "SELECT COUNT(*) FROM DEBIT_MEMOS WHERE POSTED = 1",
        "SELECT COUNT(*) FROM PAYMENTS WHERE POSTED = 1",      "SELECT COUNT(*) FROM CHECKS WHERE POSTED = 1",
        "SELECT COUNT(*) FROM BANK_TRANSFERS WHERE POSTED = 1", "SELECT COUNT(*) FROM STOCK_MOVEMENTS WHERE POSTED = 1",
        "SELECT COUNT(*) FROM PART_ADJUSMENTS WHERE POSTED = 1", "SELECT COUNT(*) FROM MATERIAL_REQUSITIONS WHERE POSTED = 1",
        "SELECT COUNT(*) FROM JOBS WHERE CLOSED = 1",          "SELECT LIST(POSTED) FROM PA_PAY_PERIODS"};
    QStringList footprint;
    for (const char* table : written) {
        QStringList columns;
        DbQuery names(book, QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F"
                                           " ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = :T"
                                           " AND F.RDB$FIELD_TYPE <> 261 ORDER BY R.RDB$FIELD_POSITION"));
        names.setParam(QStringLiteral("T"), QString::fromLatin1(table));
        for (names.open(); !names.eof(); names.next())
            columns << QStringLiteral("MOD(HASH('%1:' || COALESCE(CAST(%2 AS VARCHAR(1000)), '-')), 1000000007)")
                           .arg(columns.size())
                           .arg(names.value(0).toString());
        const QVariant rows = readValue(book, QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(SUM(%1), 0) FROM %2")
                                                  .arg(columns.join(QStringLiteral(" + ")), QString::fromLatin1(table)));
        footprint << QString::fromLatin1(table) + u' ' + rows.toString();
    }
    for (const char* sql : marked)
        footprint << QString::fromLatin1(sql) + u' ' + readValue(book, QString::fromLatin1(sql)).toString();
    return footprint;
}

void shut(DbConnection& book, const QDate& period, bool shutDown)
{
    book.execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = :S WHERE END_DATE = :E"),
                 {{QStringLiteral("S"), shutDown ? 1 : 0}, {QStringLiteral("E"), period}});
}

int kind(const char* name)
{
    return int(PostingDriver::kinds().indexOf(QString::fromLatin1(name)));
}

// A posting road: what its document needs done while the period is open,
// then its posting (false: passed over for want of a document).
struct PostingRoad {
    const char* name;
    const char* refusal;
    std::function<void(PostingDriver&)> prepare;
    std::function<bool(PostingDriver&)> post;
};

std::function<bool(PostingDriver&)> driverKind(const char* name)
{
    return [name](PostingDriver& driver) { return driver.post(kind(name)); };
}

// What the open period left for a road's posting: an invoice posted, an
// order received.
struct Prepared {
    qint64 document = 0;
    qint64 part = 0;
} prepared;

// Four units of a good of the head office's store ordered from its usual
// vendor and received.
void receiveAnOrder(PostingDriver& driver)
{
    DbQuery good(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 P.PART_ID, P.BEST_VENDOR, V.COST FROM STORE_PARTS S"
                                                " JOIN PARTS P ON P.PART_ID = S.PART_ID JOIN PART_VENDORS V ON V.PART_ID = P.PART_ID"
                                                " AND V.VENDOR_ID = P.BEST_VENDOR WHERE S.STORE_ID = 1 AND P.PART_GROUP = 1"
                                                " AND S.ON_HAND > 4 ORDER BY P.PART_ID"));
    good.open();
    ASSERT_FALSE(good.eof());
    prepared.part = good.value(0).toLongLong();
    prepared.document = SampleDocuments::placePurchaseOrder(good.value(1).toInt(), 1, driver.day(),
                                                            {{prepared.part, 4, good.value(2).value<Money>()}});
    SampleDocuments::receivePurchaseOrder(prepared.document, driver.day());
}

// A credit sale posted; its first line's part is what comes back.
void sellOnCredit(PostingDriver& driver)
{
    ASSERT_TRUE(driver.post(kind("credit sale")));
    DbConnection& book = dmMis->sqlConn;
    prepared.document = readValue(book, QStringLiteral("SELECT MAX(INVOICE_ID) FROM CUST_INVOICES")).toLongLong();
    prepared.part = readValue(book, QStringLiteral("SELECT FIRST 1 PART_ID FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1"
                                                   " ORDER BY ITEM_NO").arg(prepared.document)).toLongLong();
}

class ShutPeriodPostings : public ::testing::TestWithParam<Language> {};
}

TEST_P(ShutPeriodPostings, EveryRoadIsRefusedAndWritesNothing)
{
    const bool arabic = GetParam() == Language::Arabic;
    SampleBook sample(arabic ? QStringLiteral("ARABIC_DB.FDB") : QStringLiteral("ENGLISH_DB.FDB"));
    if (arabic)
        sample.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { sample.fixture.home().home.endTranslation(); });
    auto* dialogs = new KeptMessages;
    auto previous = Dialogs::install(std::unique_ptr<DialogSeam>(dialogs));
    const auto restore = qScopeGuard([&] { Dialogs::install(std::move(previous)); });
    DbConnection& book = sample.conn();
    PostingDriver driver(1, [](const QString&) {}, [](const QString&) {});
    const QDate period = samplePeriodOf(driver.day()).end;

    const PostingRoad roads[] = {
        {"journal voucher", "Can not save to a closed period", {}, driverKind("voucher")},
        {"customer invoice", "The period is closed", {}, driverKind("credit sale")},
        {"vendor invoice", "The period is closed", receiveAnOrder,
         [](PostingDriver& d) { return SampleDocuments::invoicePurchaseOrder(prepared.document, d.day(), SamplePayment::Credit) > 0; }},
        {"debit memo", "The period is closed", receiveAnOrder,
         [](PostingDriver& d) { return SampleDocuments::returnToVendor(prepared.document, d.day(), {{prepared.part, 1, {}}}) > 0; }},
        {"credit note", "The period is closed", sellOnCredit,
         [](PostingDriver& d) { return SampleDocuments::creditReturnedGoods(prepared.document, d.day(), {{prepared.part, 1, {}}}) > 0; }},
        {"customer payment", "Can not save to a closed period", {}, driverKind("cash payment")},
        {"card payment", "Can not save to a closed period", {}, driverKind("card payment")},
        {"cheque", "Can not save to a closed period", {}, driverKind("cheque")},
        {"transfer", "Can not save to a closed period", {}, driverKind("transfer")},
        {"stock movement", "Can not save to a closed period", {}, driverKind("movement")},
        {"stock count", "Can not save to a closed period", {}, driverKind("count")},
        {"material request", "Can not save to a closed period", {}, driverKind("material request")},
        {"job closing", "Can not save to a closed period", {}, driverKind("job closing")},
        {"currency purchase", "Can not save to a closed period", {}, driverKind("currency purchase")},
        // The leave run and the salary run write no voucher; the posting does.
        {"pay period posting", "Can not save to a closed period",
         [](PostingDriver& d) {
             ASSERT_TRUE(d.post(kind("payroll period")));
             ASSERT_TRUE(d.post(kind("payroll period")));
         },
         driverKind("payroll period")},
    };
    for (const PostingRoad& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.prepare) {
            road.prepare(driver);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
        shut(book, period, true);
        const QStringList before = postingFootprint(book);
        dialogs->shown.clear();
        QString failure;
        bool posted = false;
        try {
            posted = road.post(driver);
        } catch (const AppError& error) {
            failure = error.message();
        }
        const QString refusal = TranslateMessageText(QString::fromLatin1(road.refusal));
        if (arabic) {
            EXPECT_NE(refusal, QString::fromLatin1(road.refusal));
        }
        EXPECT_FALSE(posted) << "posted into the shut period";
        EXPECT_TRUE(dialogs->shown.contains(refusal) || failure.contains(refusal))
            << "shown: " << dialogs->shown.join(u'\n').toStdString() << "\nfailure: " << failure.toStdString();
        EXPECT_EQ(postingFootprint(book), before);
        shut(book, period, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShutPeriodPostings, ::testing::Values(Language::English, Language::Arabic),
                         [](const auto& info) { return info.param == Language::Arabic ? "Arabic" : "English"; });
