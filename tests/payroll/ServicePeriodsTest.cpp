// Service documents on a fresh book: their approval, the posting of their
// ticket paid or payable, "Set as paid", and the lengths of service.

#include "payroll/ServicePeriods.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace servicedocs {
constexpr int Approver = 3, NoAuthority = 5;

// The pay book with the travel expense (5300), reimbursement payable
// (2300) and cash (1010) categories, each with its account, and a bank's
// account; Huda (3) holds the payroll approval bit, Nabil (5) does not.
// Omar's (2) documents are entered by Sara (1).
class ServiceBook : public PayRunBook {
public:
    ServiceBook()
    {
        addCategory(5300, QStringLiteral("Travel expenses"), 4);
        travel = addAccount(5300, 1);
        addCategory(2300, QStringLiteral("Reimbursements payable"), 2);
        payable = addAccount(2300, 1);
        addCategory(1010, QStringLiteral("Cash"), 1);
        cash = addAccount(1010, 1);
        addCategory(1005, QStringLiteral("Banks"), 1);
        bank = addAccount(1005, 1);
        execute(QStringLiteral("UPDATE COMPANY SET CASHIER_ACC_CAT = 1010, EMPLOYEE_TRAVEL_EXPENSES = 5300,"
                               " EMPLOYEE_REIMBURSEMENT = 2300"));
        mis().cdsCompany->refresh();
        for (const auto& [id, name, profile] : {std::tuple{Approver, "Huda", 256}, std::tuple{NoAuthority, "Nabil", 0}})
            addEmployee(id, name, profile);
    }

    void addDocument(qint64 id, int approved, int paid, QVariant approver = Approver, const char* ticket = "1200")
    {
        execute(QStringLiteral("INSERT INTO PA_SERVICE_PERIODS (PERIOD_ID, EMPLOYEE_ID, ENTRY_DATE, BEGIN_DATE, END_DATE,"
                               " REPORT_DATE, REPORT_ACTUAL_DATE, TECKET_AMOUNT, APPROVED, APPROVED_BY, ENTERED_BY, BRANCH_ID,"
                               " PAID, POSTED) VALUES (:ID, 2, '2019-03-10', '2018-01-01', '2019-03-05', '2019-04-05',"
                               " '2019-04-05', :TICKET, :APPROVED, :APPROVER, 1, 1, :PAID, 0)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("TICKET"), QString::fromLatin1(ticket)},
                 {QStringLiteral("APPROVED"), approved},
                 {QStringLiteral("APPROVER"), approver},
                 {QStringLiteral("PAID"), paid}});
    }

    // APPROVED, POSTED, PAID, PAID_ON and ENTERED_BY.
    QString state(qint64 id)
    {
        return value(QStringLiteral("SELECT COALESCE(APPROVED, 0) || '/' || COALESCE(POSTED, 0) || '/' || COALESCE(PAID, 0) || '/'"
                                    " || COALESCE(PAID_ON, '-') || '/' || COALESCE(ENTERED_BY, 0) FROM PA_SERVICE_PERIODS"
                                    " WHERE PERIOD_ID = %1")
                         .arg(id))
            .toString();
    }
    // The document's vouchers in its link group, in the order written.
    QList<qint64> vouchers(qint64 id)
    {
        QList<qint64> found;
        DbQuery query(conn(), QStringLiteral("SELECT R.RELEATED_REC FROM RECORDS_RELEATED_TO_ME R JOIN PA_SERVICE_PERIODS P"
                                             " ON P.RELEATED_REC_REF = R.ENTRY_ID WHERE P.PERIOD_ID = :ID AND R.RELEATED_TBL = 25"
                                             " AND R.I_AM_TBL = 219 AND R.MY_REC_ID = :ID ORDER BY R.RELEATED_REC"));
        query.setParam(QStringLiteral("ID"), id);
        for (query.open(); !query.eof(); query.next())
            found << query.value(0).toLongLong();
        return found;
    }

    qint64 travel = 0, payable = 0, cash = 0, bank = 0;
};

QString documentOutcome(const std::function<void()>& run)
{
    ScopedDialogScript none;
    try {
        run();
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

using Items = QList<std::pair<qint64, Money>>;
}
using namespace servicedocs;

// A paid ticket of 1,200 posted with "Cash": one voucher from cash to the
// travel expenses, the document posted by the user; nothing more to post.
TEST(ServicePeriods, APaidTicketIsPostedAgainstCash)
{
    ServiceBook book;
    book.addDocument(60, 1, 1);
    ASSERT_EQ(documentOutcome([&] { ServicePeriods::Post(book.conn(), {60, Approver, 0, QDate(2019, 3, 20)}); }), QString());
    const QList<qint64> vouchers = book.vouchers(60);
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(book.items(vouchers[0]), (Items{{book.travel, Money::fromInt(1200)}, {book.cash, -Money::fromInt(1200)}}));
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                             .arg(vouchers[0]))
                  .toString(),
              QStringLiteral("809/219"));
    EXPECT_EQ(book.state(60), QStringLiteral("1/1/1/-/3"));
    EXPECT_EQ(documentOutcome([&] { ServicePeriods::Post(book.conn(), {60, Approver, 0, QDate(2019, 3, 20)}); }),
              QStringLiteral("The service document is paid already"));
}

// Unpaid, the ticket becomes payable to the employee; "Set as paid" with a
// bank then pays the payable from the bank's account, and both vouchers
// are the document's related records.
TEST(ServicePeriods, AnUnpaidTicketIsPayableThenSetAsPaidFromABank)
{
    ServiceBook book;
    book.addDocument(61, 1, 0);
    ASSERT_EQ(documentOutcome([&] { ServicePeriods::Post(book.conn(), {61, Approver, 0, QDate(2019, 3, 20)}); }), QString());
    EXPECT_EQ(book.state(61), QStringLiteral("1/1/0/-/3"));
    ASSERT_EQ(documentOutcome([&] { ServicePeriods::Post(book.conn(), {61, Approver, book.bank, QDate(2019, 3, 25)}); }), QString());
    EXPECT_EQ(book.state(61), QStringLiteral("1/1/1/2019-03-25/3"));
    const QList<qint64> vouchers = book.vouchers(61);
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_EQ(book.items(vouchers[0]), (Items{{book.travel, Money::fromInt(1200)}, {book.payable, -Money::fromInt(1200)}}));
    EXPECT_EQ(book.items(vouchers[1]), (Items{{book.payable, Money::fromInt(1200)}, {book.bank, -Money::fromInt(1200)}}));
}

// A posting that fails at its last statement, the document's own update,
// leaves no voucher and no link; an unapproved document is not posted.
TEST(ServicePeriods, AFailedPostingLeavesNoVoucher)
{
    ServiceBook book;
    book.addDocument(62, 1, 1);
    book.addDocument(63, 0, 1);
    book.execute(QStringLiteral("CREATE EXCEPTION TEST_DOCUMENT_REFUSED 'The document was refused'"));
    book.execute(QStringLiteral("CREATE TRIGGER TEST_REFUSE_DOCUMENT FOR PA_SERVICE_PERIODS BEFORE UPDATE AS"
                                " BEGIN IF (NEW.POSTED = 1) THEN EXCEPTION TEST_DOCUMENT_REFUSED; END"));
    EXPECT_NE(documentOutcome([&] { ServicePeriods::Post(book.conn(), {62, Approver, 0, QDate(2019, 3, 20)}); })
                  .indexOf(QStringLiteral("The document was refused")),
              -1);
    EXPECT_EQ(documentOutcome([&] { ServicePeriods::Post(book.conn(), {63, Approver, 0, QDate(2019, 3, 20)}); }),
              QStringLiteral("The service document is not approved"));
    for (const qint64 id : {62, 63})
        EXPECT_EQ(book.state(id).section(u'/', 1, 1), QStringLiteral("0")) << id;
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toLongLong(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")).toLongLong(), 0);
}

// Only the named approver with the authority approves, never the employee
// or who entered the document; a refusal leaves it unapproved.
TEST(ServicePeriods, OnlyTheNamedApproverApproves)
{
    ServiceBook book;
    const struct {
        const char* what;
        QVariant approver;
        int user;
        const char* message;
    } cases[] = {
        {"the named approver", Approver, Approver, ""},
        {"approver is the employee", 2, 2, "A request cannot be approved by its own employee or by who entered it"},
        {"approver is the enterer", 1, 1, "A request cannot be approved by its own employee or by who entered it"},
        {"approver without authority", NoAuthority, NoAuthority, "Branch manager or an employee with payroll approval authority is needed"},
        {"another user ticks", Approver, NoAuthority, "Only the approver named in the request can approve it"},
    };
    qint64 id = 70;
    for (const auto& c : cases) {
        book.addDocument(id, 0, 0, c.approver);
        EXPECT_EQ(documentOutcome([&] { ServicePeriods::Approve(book.conn(), id, c.user, QDate(2019, 3, 12)); }),
                  QString::fromLatin1(c.message))
            << c.what;
        EXPECT_EQ(book.state(id).section(u'/', 0, 0), QString::fromLatin1(*c.message ? "0" : "1")) << c.what;
        ++id;
    }
}

// Years, months and days carry fully: 30 days a month, 12 months a year.
TEST(ServicePeriods, LengthsOfServiceAreNormalised)
{
    using ServicePeriods::ServiceLength;
    const struct {
        ServiceLength before, stretch, total;
    } cases[] = {
        {{3, 11, 20}, {0, 1, 15}, {4, 1, 5}},
        {{0, 0, 75}, {0, 0, 0}, {0, 2, 15}},
        {{1, 25, 0}, {0, 0, 0}, {3, 1, 0}},
        {{0, 11, 29}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ServiceLength total = ServicePeriods::ServicePeriodGrandTotals(c.before, c.stretch);
        EXPECT_EQ(total, c.total) << c.before.Years << "y" << c.before.Months << "m" << c.before.Days << "d + "
                                  << c.stretch.Years << "y" << c.stretch.Months << "m" << c.stretch.Days << "d gives "
                                  << total.Years << "y" << total.Months << "m" << total.Days << "d";
    }
}
