// The approval of leave requests on a fresh book: who may approve, what the
// approval charges, and that a refusal writes nothing.

#include "hr/LeaveRequests.h"
#include "foundation/InetUtl.h"
#include "hr/RequestApproval.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {
// Sara (1, branch 1) asks; Omar (2) enters; Huda (3) holds the payroll
// approval bit; Adel (4) manages branch 1; Nabil (5) is neither.
class LeaveApproval : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbConnection& db = book.conn();
        const struct {
            int id;
            const char* name;
            int profile;
        } people[] = {{3, "Huda", 256}, {4, "Adel", 0}, {5, "Nabil", 1}};
        for (const auto& p : people)
            db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                      " STATUS, TERMINATED, SECURITY_PROFILE) VALUES (:ID, :NAME, 'X', :USER, 1, 1, 1, 0, :PROFILE)"),
                       {{QStringLiteral("ID"), p.id},
                        {QStringLiteral("NAME"), QString::fromLatin1(p.name)},
                        {QStringLiteral("USER"), QString::number(p.id)},
                        {QStringLiteral("PROFILE"), p.profile}});
        db.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 1"));
        db.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 4 WHERE BRANCH_ID = 1"));
        db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED)"
                                  " VALUES (7, 1, 21, 3)"));
    }

    void request(qint64 entry, const QVariant& approver, const QVariant& days, int enteredBy = 2, int leave = 7)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS,"
                                           " BEGIN_DATE, END_DATE, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID)"
                                           " VALUES (:ID, 1, :LEAVE, :DAYS, '2026-03-05', '2026-03-08', :APPROVER, :ENTERED, 0, 1)"),
                            {{QStringLiteral("ID"), entry},
                             {QStringLiteral("LEAVE"), leave},
                             {QStringLiteral("DAYS"), days},
                             {QStringLiteral("APPROVER"), approver},
                             {QStringLiteral("ENTERED"), enteredBy}});
    }

    double used() { return readValue(book.conn(), QStringLiteral("SELECT CAST(YEARLY_USED AS DOUBLE PRECISION) FROM PA_EMP_LEAVES WHERE LEAVE_ID = 7"
                                                                  " AND EMPLOYEE_ID = 1")).toDouble(); }
    QString state(qint64 entry)
    {
        return readValue(book.conn(), QStringLiteral("SELECT COALESCE(APPROVED, 0) || '/' || COALESCE(ENTERED_BY, 0) || '/' ||"
                                                     " COALESCE(APPROVAL_DATE, '-') FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = %1")
                                      .arg(entry))
            .toString();
    }

    LedgerBook book;
};
}

// The named approver with the payroll bit, and the branch manager without
// it, approve: YEARLY_USED grows by ACTUAL_DAYS (a half day by 0.5) and the
// request records the approving user.
TEST_F(LeaveApproval, TheNamedApproverChargesTheBalance)
{
    request(10, 3, 4);
    LeaveRequests::Approve(book.conn(), 10, 3, QDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(used(), 7.0);
    EXPECT_EQ(state(10), QStringLiteral("1/3/2026-03-01"));

    request(11, 4, QVariant::fromValue(Money::fromDouble(0.5)));
    LeaveRequests::Approve(book.conn(), 11, 4, QDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(used(), 7.5);
    EXPECT_EQ(state(11), QStringLiteral("1/4/2026-03-02"));
}

// Another workstation holds the employee's leave balance while the request
// is approved: the approval loses its race, runs again once the other has
// committed, and charges the balance once.
TEST_F(LeaveApproval, AnApprovalThatLostTheBalanceToAnotherWorkstationRunsAgain)
{
    request(12, 3, 4);
    {
        HeldByAnother other(book.fixture.db(), QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_EARNED = YEARLY_EARNED"
                                                              " WHERE LEAVE_ID = 7 AND EMPLOYEE_ID = 1"));
        ASSERT_EQ(other.changed(), 1);
        LeaveRequests::Approve(book.conn(), 12, 3, QDate(2026, 3, 1));
    }
    EXPECT_DOUBLE_EQ(used(), 7.0);
    EXPECT_EQ(state(12), QStringLiteral("1/3/2026-03-01"));
}

// Each refusal names its cause and leaves the request and the balance as
// they were.
TEST_F(LeaveApproval, RefusedApprovalsWriteNothing)
{
    const struct {
        const char* what;
        QVariant approver;
        int enteredBy;
        int user;
        const char* message;
    } cases[] = {
        {"approver is the employee", 1, 2, 1, "A request cannot be approved by its own employee or by who entered it"},
        {"approver is the enterer", 3, 3, 3, "A request cannot be approved by its own employee or by who entered it"},
        {"approver without the bit, managing no branch", 5, 2, 5,
         "Branch manager or an employee with payroll approval authority is needed"},
        {"another user saves the tick", 3, 2, 4, "Only the approver named in the request can approve it"},
        {"no approver named", QVariant(), 2, 3, "Only the approver named in the request can approve it"},
    };
    qint64 entry = 20;
    for (const auto& c : cases) {
        request(entry, c.approver, 2, c.enteredBy);
        try {
            LeaveRequests::Approve(book.conn(), entry, c.user, QDate(2026, 3, 1));
            ADD_FAILURE() << c.what << ": approved";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.what;
        }
        EXPECT_EQ(state(entry), QStringLiteral("0/%1/-").arg(c.enteredBy)) << c.what;
        ++entry;
    }
    EXPECT_DOUBLE_EQ(used(), 3.0);
}

// A request of a leave type the employee has no balance row for is refused
// whole; an approved request is not approved again.
TEST_F(LeaveApproval, AMissingBalanceOrASecondApprovalIsRefused)
{
    request(30, 3, 2, 2, 9);
    try {
        LeaveRequests::Approve(book.conn(), 30, 3, QDate(2026, 3, 1));
        ADD_FAILURE() << "approved without a balance";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Employee Leave was not found"));
    }
    EXPECT_EQ(state(30), QStringLiteral("0/2/-"));

    request(31, 3, 2);
    LeaveRequests::Approve(book.conn(), 31, 3, QDate(2026, 3, 1));
    EXPECT_THROW(LeaveRequests::Approve(book.conn(), 31, 3, QDate(2026, 3, 1)), AppError);
    EXPECT_DOUBLE_EQ(used(), 5.0);
}

// The approval shared by every request kind: where the kind allows it the
// manager of the requester's branch approves in the named approver's stead
// (never the requester or the enterer); the follow-up runs in the same
// transaction, so its failure leaves the request unapproved and its own
// writes undone; its result becomes the request's RELEATED_REC_REF.
TEST_F(LeaveApproval, EveryKindApprovesInOneTransaction)
{
    DbConnection& db = book.conn();
    const auto loan = [&](qint64 id, const QVariant& approver) {
        db.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID,"
                                  " LOAN_TYPE) VALUES (:ID, 1, :APPROVER, 2, 0, 1, 1)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("APPROVER"), approver}});
    };
    const auto loanState = [&](qint64 id) {
        return readValue(db, QStringLiteral("SELECT COALESCE(APPROVED, 0) || '/' || COALESCE(ENTERED_BY, 0) || '/' ||"
                                            " COALESCE(RELEATED_REC_REF, 0) FROM PA_EMP_LOANS WHERE LOAN_ID = %1")
                                 .arg(id))
            .toString();
    };
    const RequestApproval::FollowUp link = [](int) { return qint64(77); };

    loan(1, 3);
    RequestApproval::Approve(db, RequestApproval::LoanRequests, 1, 4, QDate(2026, 3, 10), link);
    EXPECT_EQ(loanState(1), QStringLiteral("1/4/77"));

    request(40, 3, 2);
    EXPECT_THROW(RequestApproval::Approve(db, RequestApproval::LeaveRequests, 40, 4, QDate(2026, 3, 10), link), AppError);
    EXPECT_EQ(state(40), QStringLiteral("0/2/-"));

    loan(2, 3);
    const RequestApproval::FollowUp failing = [&](int transaction) -> qint64 {
        db.execute(QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_USED = 99"), {}, transaction);
        throw AppError(QStringLiteral("Voucher failed"));
    };
    EXPECT_THROW(RequestApproval::Approve(db, RequestApproval::LoanRequests, 2, 3, QDate(2026, 3, 10), failing), AppError);
    EXPECT_EQ(loanState(2), QStringLiteral("0/2/0"));
    EXPECT_DOUBLE_EQ(used(), 3.0);
}

// With "Issue new service document" the approval closes the service
// period: the first document runs from the hire date, a later one from the
// previous document's REPORT_ACTUAL_DATE, to the day before the leave; the
// totals carry 30 days a month and 12 months a year. A missing balance
// refuses the approval and leaves no document.
TEST_F(LeaveApproval, ANewServiceDocumentClosesTheServicePeriod)
{
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("UPDATE EMPLOYEES SET HIRE_DATE = '2025-01-01' WHERE EMPLOYEE_ID = 1"));
    const auto document = [&](qint64 entry) {
        return readValue(db, QStringLiteral("SELECT P.BEGIN_DATE || '/' || P.END_DATE || '/' || P.REPORT_ACTUAL_DATE || '/' ||"
                                            " P.LEAVE_DAYS || '/' || P.LEAVE_ACTUAL_DAYS || '/' || P.PERIOD_YEARS || '.' ||"
                                            " P.PERIOD_MONTHS || '.' || P.PERIOD_DAYS || '/' || P.TOTAL_YEARS || '.' ||"
                                            " P.TOTAL_MONTHS || '.' || P.TOTAL_DAYS FROM PA_SERVICE_PERIODS P"
                                            " JOIN PA_LEAVE_REQUESTS R ON R.RELEATED_REC_REF = P.PERIOD_ID WHERE R.ENTRY_ID = %1")
                                 .arg(entry))
            .toString();
    };
    request(50, 3, 4);
    db.execute(QStringLiteral("UPDATE PA_LEAVE_REQUESTS SET ACTIVATE_NEW_SERVICE = 1 WHERE ENTRY_ID = 50"));
    LeaveRequests::Approve(db, 50, 3, QDate(2026, 3, 1));
    // 2025-01-01 to 2026-03-04: 428 days, and none of the leave's 4 days
    // were left uncounted.
    EXPECT_EQ(document(50), QStringLiteral("2025-01-01/2026-03-04/2026-03-09/4/4/1.2.1/0.0.0"));

    db.execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE,"
                              " APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID, ACTIVATE_NEW_SERVICE)"
                              " VALUES (51, 1, 7, 3, '2026-05-07', '2026-05-11', 3, 2, 0, 1, 1)"));
    LeaveRequests::Approve(db, 51, 3, QDate(2026, 5, 1));
    EXPECT_EQ(document(51), QStringLiteral("2026-03-09/2026-05-06/2026-05-12/5/3/0.2.0/1.2.1"));
    // Each request's related records show its document.
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT LIST(L.MY_REC_ID || ':' || L.RELEATED_TBL, ' ') FROM RECORDS_RELEATED_TO_ME L"
                                           " JOIN PA_LEAVE_REQUESTS R ON R.RELEATED_REC_REF = L.ENTRY_ID AND L.I_AM_TBL = 220"
                                           " AND L.MY_REC_ID = R.ENTRY_ID AND L.RELEATED_REC = L.ENTRY_ID"))
                  .toString(),
              QStringLiteral("50:219 51:219"));

    db.execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE,"
                              " APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID, ACTIVATE_NEW_SERVICE)"
                              " VALUES (52, 1, 9, 2, '2026-07-01', '2026-07-02', 3, 2, 0, 1, 1)"));
    const auto nextDocument = [&] {
        return readValue(db, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'PA_SERVICE_PERIODS'"));
    };
    const QVariant numberBefore = nextDocument();
    EXPECT_THROW(LeaveRequests::Approve(db, 52, 3, QDate(2026, 6, 1)), AppError);
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT COUNT(*) FROM PA_SERVICE_PERIODS")).toInt(), 2);
    EXPECT_EQ(state(52), QStringLiteral("0/2/-"));
    // The refused approval gives its document's number back.
    EXPECT_EQ(nextDocument(), numberBefore);
}

TEST(ServiceSpan, DaysSplitIntoYearsMonthsAndDaysAndSumsCarry)
{
    using LeaveRequests::ServiceSpan;
    const struct {
        int days;
        ServiceSpan span;
    } splits[] = {{400, {1, 1, 4}}, {365, {1, 0, 0}}, {30, {0, 1, 0}}, {31, {0, 1, 0}}, {61, {0, 2, 0}}, {0, {0, 0, 0}}};
    for (const auto& c : splits)
        EXPECT_EQ(LeaveRequests::SpanOfDays(c.days), c.span) << c.days;
    EXPECT_EQ(LeaveRequests::Added({1, 11, 29}, {0, 1, 2}), (ServiceSpan{2, 1, 1}));
    EXPECT_EQ(LeaveRequests::Added({0, 6, 15}, {0, 5, 14}), (ServiceSpan{0, 11, 29}));
}

// The approval mail is plain text: a name holding markup arrives as it was
// typed.
TEST(RequestApprovalMail, TheBodyIsPlainText)
{
    EXPECT_EQ(RequestApproval::ApprovalMailBody(QStringLiteral("Approval is needed for Leave request no: "), 12, 1,
                                                QStringLiteral("Sara <b>Haddad</b>")),
              QStringLiteral("Approval is needed for Leave request no: 12 for employee ID: 1; Mr Sara <b>Haddad</b>."
                             " Please take the required action"));
}

// The sender follows the branch's EMAIL_PORT; a send that fails (no server
// listens) comes back as the warning with the sender's reason.
TEST(RequestApprovalMail, TheSenderFollowsTheMailModeAndAFailureWarns)
{
    const TMailServer saved = CurMailServer;
    RequestApproval::MailSenders senders;
    senders.company = {QStringLiteral("company@example.com"), QStringLiteral("c")};
    senders.branch = {QStringLiteral("branch@example.com"), QStringLiteral("b")};
    senders.user = {QStringLiteral("sara@example.com"), QStringLiteral("u")};
    senders.userFullName = QStringLiteral("Sara Haddad");
    const struct {
        int port;
        const char* mail;
        const char* password;
    } cases[] = {{0, "company@example.com", "c"}, {1, "branch@example.com", "b"}, {2, "sara@example.com", "u"}};
    for (const auto& c : cases) {
        senders.emailPort = c.port;
        CurMailServer.OutgoingServer = QStringLiteral("127.0.0.1");
        CurMailServer.SMTPPort = 1;
        const QString warning = RequestApproval::SendApprovalMail(senders, QStringLiteral("huda@example.com"),
                                                                  QStringLiteral("PAYROLL: Leave request approval"),
                                                                  QStringLiteral("body"));
        EXPECT_EQ(CurMailServer.SenderMail, QString::fromLatin1(c.mail)) << c.port;
        EXPECT_EQ(CurMailServer.SenderPasWrd, QString::fromLatin1(c.password)) << c.port;
        EXPECT_EQ(CurMailServer.SenderName, QStringLiteral("Sara Haddad/sara@example.com"));
        EXPECT_FALSE(LastMailError.isEmpty());
        EXPECT_EQ(warning, QStringLiteral("The approval mail was not sent: ") + LastMailError);
    }
    CurMailServer = saved;
}
