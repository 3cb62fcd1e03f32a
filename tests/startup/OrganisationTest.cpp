// The organisation datasets of the first data module on a company book:
// new records, refused deletions, the department and division kinds, the
// report pictures and the mail sender.
#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/OrganisationBook.h"

#include <QFile>
#include <QTime>
#include <gtest/gtest.h>

namespace {
// Gives the field's raw QVariant, which keeps null apart from zero or empty text.
QVariant value(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name)).value();
}

// Counts in the database rather than in a dataset, so it shows what applyUpdates has really
// delivered.
qint64 count(DbConnection& conn, const QString& sql)
{
    return readValue(conn, sql).toLongLong();
}

// GoogleTest builds a new fixture object for each test, so every test gets a book of its own and
// may change or delete rows freely.
class OrganisationTest : public ::testing::Test {
protected:
    TdmMis& dm() { return book.dm(); }
    DbConnection& conn() { return book.conn(); }
    OrganisationBook book;
};

// Follows the company dataset from one row to two and then to the refusal. The defaults are
// checked before the post, while the new record is still being edited.
TEST_F(OrganisationTest, TheSecondCompanyRowIsTheSecondLanguageRowAndAThirdIsRefused)
{
    ClientDataSet* company = dm().cdsCompany;
    // The book's COMPONENT_LOCATION is '00000', which counts as a simple structure. The new row
    // below gets '12000' and turns the flag on once it is posted.
    EXPECT_FALSE(value(company, "ComplexAccountStructure").toBool());
    company->append();
    EXPECT_EQ(value(company, "BOOK_LOCATION"), QVariant(QStringLiteral("NOT APPLICABLE")));
    EXPECT_EQ(value(company, "NAME"), QVariant(QStringLiteral("...")));
    const struct {
        const char* field;
        QVariant value;
    } defaults[] = {
        {"HOURLY_GRADE_LIMITS", qint16(0)}, {"LOG_ERRORS", qint16(1)},       {"AUTO_BACKUP", qint16(1)},
        {"BRANCH_TYPE", qint16(0)},         {"COST_CALC_METHOD", qint16(1)}, {"MAIN_ACTIVITY", qint16(0)},
        {"COMPONENT_LOCATION", QStringLiteral("00000")}, {"COMPONENT_SEPERATOR", QStringLiteral("00000")},
        {"HEADER_FILE_EXT", QStringLiteral("bmp")},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(value(company, d.field), d.value) << d.field;
    company->fieldByName(QStringLiteral("COMPONENT_LOCATION")).setAsString(QStringLiteral("12000"));
    company->post();
    EXPECT_TRUE(value(company, "ComplexAccountStructure").toBool());
    // Zero is the number of errors tolerated, and the result is the number that occurred. ASSERT
    // stops the test here, because the count that follows means nothing if the row was not
    // written.
    ASSERT_EQ(company->applyUpdates(0), 0);
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM COMPANY")), 2);

    // The refusal comes out of append itself, before any field can be filled in.
    try {
        company->append();
        FAIL() << "a third company row was started";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Only 2 company data records can be added"));
    }
    // The refused append must leave no half-started record behind: the dataset is back in Browse
    // and still holds two rows.
    EXPECT_EQ(company->state(), DataSetState::Browse);
    EXPECT_EQ(company->recordCount(), 2);
}

TEST_F(OrganisationTest, TheCompanyAndTheMainBranchAreNeverDeleted)
{
    // The script is empty, so no dialog is expected: the refusals below are silent aborts and the
    // allowed deletion asks nothing.
    ScopedDialogScript none;
    ClientDataSet* branches = dm().cdsBranches;
    EXPECT_THROW(dm().cdsCompany->deleteRecord(), AbortError);
    // Both branches go through the same deleteRecord, so the outcome depends on the current row: 0
    // is refused, 2 is let through.
    ASSERT_TRUE(branches->locate(QStringLiteral("BRANCH_ID"), 0));
    EXPECT_THROW(branches->deleteRecord(), AbortError);
    ASSERT_TRUE(branches->locate(QStringLiteral("BRANCH_ID"), 2));
    // Branch 2 goes although employees 2 and 3 belong to it. Of the two branches in the book, one
    // is left for the count below.
    branches->deleteRecord();
    ASSERT_EQ(branches->applyUpdates(0), 0);
    EXPECT_EQ(dm().cdsCompany->recordCount(), 1);
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM BRANCHES")), 1);
    none->verifyFinished();
}

TEST_F(OrganisationTest, ANewBranchTakesTheCompanysSettingsAndAManager)
{
    ClientDataSet* branches = dm().cdsBranches;
    // Nobody is logged in here. The manager comes from the row on which cdsEmployees stands, so
    // this locate must come before the append.
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    {
        // The message appears during append, so the script has to be in place first. The block
        // ends its life before the rest of the test.
        ScopedDialogScript script({{DialogKind::Message,
                                    QStringLiteral("Omar Saleh was set as the branch manger. If not change it while updating the record")}});
        branches->append();
        script->verifyFinished();
    }
    // The book has branches 0 and 2. The next number follows the highest, so the gap at 1 is not
    // filled.
    EXPECT_EQ(value(branches, "BRANCH_ID"), QVariant(qint16(3)));   // one past the highest branch
    EXPECT_EQ(value(branches, "BRANCH_MANAGER"), QVariant(2));
    // Currency 3, the two accounts and the logo are the values the book gave its company; nothing
    // in this test sets them on the branch.
    EXPECT_EQ(value(branches, "CURRENCY_ID"), QVariant(3));
    EXPECT_EQ(value(branches, "POS_CASH_TRANSFER_ACC"), QVariant(1010));
    EXPECT_EQ(value(branches, "CASH_SERVICES_ACC"), QVariant(1020));
    EXPECT_TRUE(value(branches, "DEFAULT_CASH_CUST").isNull());   // not set in the company
    EXPECT_EQ(value(branches, "LOGO").toByteArray(), OrganisationBook::Logo);
    EXPECT_EQ(value(branches, "LOGO_FILE_EXT"), QVariant(QStringLiteral(".png")));
    EXPECT_TRUE(value(branches, "HEADER_IMAGE").isNull());
    EXPECT_EQ(value(branches, "WEEKLY_HOURS"), QVariant(40));
    EXPECT_EQ(value(branches, "WEEKLY_WORK_DAYS_COUNT"), QVariant(qint16(5)));
    EXPECT_EQ(value(branches, "FIRST_DAY_OF_THE_WEEK"), QVariant(5));
    EXPECT_EQ(value(branches, "OVERHEAD_TYPE"), QVariant(qint16(1)));
    EXPECT_EQ(value(branches, "REPORT_TO_WORK_AT").toTime(), QTime(8, 0));
    EXPECT_EQ(value(branches, "REPORT_OFF_WORK_AT").toTime(), QTime(17, 0));
    EXPECT_EQ(value(branches, "FOOTER_FILE_EXT"), QVariant(QStringLiteral("bmp")));
    EXPECT_EQ(value(branches, "INCLUDE_COMMISION"), QVariant(qint16(0)));
    branches->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Dammam"));
    branches->post();
    // The new branch has 40 hours over 5 days, so 40 / 5 = 8 hours a day.
    EXPECT_EQ(branches->fieldByName(QStringLiteral("DailyWorkHourCount")).asMoney(), Money::fromInt(8));
    ASSERT_EQ(branches->applyUpdates(0), 0);
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 3 AND CURRENCY_ID = 3")), 1);

    // Listed by name; each branch knows its working day.
    QStringList names;
    // Dammam was added last but comes first, so the order is that of the names and not that of
    // entry.
    for (branches->first(); !branches->eof(); branches->next())
        names << branches->fieldByName(QStringLiteral("NAME")).asString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dammam"), QStringLiteral("Khobar"), QStringLiteral("Main Branch")}));
    ASSERT_TRUE(branches->locate(QStringLiteral("BRANCH_ID"), 2));
    // 45 hours over 6 days are 7.5 a day. Money counts in ten-thousandths, so 7.5 is the raw value
    // 75000.
    EXPECT_EQ(branches->fieldByName(QStringLiteral("DailyWorkHourCount")).asMoney(), Money::fromRaw(75000));
}

// Posting a new kind asks whether to write it. Yes applies it at once and also creates a unit in
// the branch of the logged-in employee; No and Cancel undo the new record. Departments are used
// for the first answer and divisions for the other two.
TEST_F(OrganisationTest, ANewDepartmentKindGetsADepartmentInTheEmployeesBranch)
{
    // The login must come first, because the new unit takes its branch from the logged-in
    // employee.
    book.logIn(2);   // Omar works in branch 2
    ClientDataSet* kinds = dm().cdsDepartments;
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes were made. Update database server?"),
                                    DialogAnswer::Yes}});
        kinds->append();
        kinds->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Sales"));
        kinds->post();
        script->verifyFinished();
    }
    // The test itself never calls applyUpdates here: an empty change log shows that the post did
    // so after the answer Yes.
    EXPECT_EQ(kinds->changeCount(), 0);
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT DEPARTMENT_ID FROM DEPARTMENTS WHERE DESCRIPTION = 'Sales'")),
              QVariant(qint16(1)));
    // The unit is read from the database. It carries Omar's branch 2, the kind's description as
    // its name, and in CLASS the same 1 as the kind's DEPARTMENT_ID.
    DbQuery units(conn(), QStringLiteral("SELECT DEP_ID, BRANCH_ID, NAME, CLASS FROM BRANCH_DEPARTMENTS"));
    units.open();
    ASSERT_FALSE(units.eof());
    EXPECT_EQ(units.value(1), QVariant(qint16(2)));
    EXPECT_EQ(units.value(2), QVariant(QStringLiteral("Sales")));
    EXPECT_EQ(units.value(3), QVariant(qint16(1)));
    // A second row would mean that units were made for other branches too; the book has two.
    units.next();
    EXPECT_TRUE(units.eof());
    units.close();
    EXPECT_EQ(dm().cdsBrDepartments->changeCount(), 0);

    // No (or Cancel) discards the change log: nothing reaches the database.
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        // A new script for each round, so each answer has to be used up by its own post. The
        // second round also shows that the first left the dataset usable.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Update database server?"), answer}});
        dm().cdsDivisions->append();
        dm().cdsDivisions->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("North"));
        dm().cdsDivisions->post();
        script->verifyFinished();
        // The record is gone from the dataset as well, not merely kept back from the database.
        EXPECT_EQ(dm().cdsDivisions->recordCount(), 0);
    }
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM DIVISIONS")), 0);
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM BRANCH_DIVISIONS")), 0);

    // Deleting asks the same question.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Update database server?"), DialogAnswer::Yes}});
    ASSERT_TRUE(kinds->locate(QStringLiteral("DESCRIPTION"), QStringLiteral("Sales")));
    // As with the post, the test does not apply the deletion itself: the answer Yes does.
    kinds->deleteRecord();
    script->verifyFinished();
    EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS")), 0);
}

TEST_F(OrganisationTest, ANewBranchDivisionIsInTheLoggedEmployeesBranch)
{
    book.logIn(2);
    ClientDataSet* divisions = dm().cdsBrDivisions;
    // Branches is placed on branch 0 on purpose, while Omar belongs to branch 2. The new division
    // must follow the login and not the current branch row.
    ASSERT_TRUE(dm().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0));
    divisions->append();
    // The table is empty, so numbering starts at 1.
    EXPECT_EQ(value(divisions, "DIV_ID"), QVariant(qint16(1)));
    EXPECT_EQ(value(divisions, "BRANCH_ID"), QVariant(qint16(2)));
    // The record was needed for its defaults alone, so it is dropped without being posted.
    divisions->cancel();
}

class ReportPicturesTest : public OrganisationTest {
protected:
    QString reports() const { return ApplicData::ReportsFolder(); }
    // Changes the pictures by SQL, behind the dataset's back, then closes and reopens the company,
    // since opening is what writes the files. The footer is set to NULL each time, so the header
    // is the one picture that can be written. There is no WHERE, as the book has a single company
    // row.
    void setPictures(const QString& headerExt, const QVariant& header)
    {
        conn().execute(QStringLiteral("UPDATE COMPANY SET HEADER_IMAGE = :H, HEADER_FILE_EXT = :E, FOOTER_IMAGE = NULL"),
                       {{QStringLiteral("H"), header}, {QStringLiteral("E"), headerExt}});
        dm().cdsCompany->close();
        dm().cdsCompany->open();
    }
};

TEST_F(ReportPicturesTest, OpeningTheCompanyWritesItsHeaderPicture)
{
    const QByteArray header = QByteArrayLiteral("JPEG header picture");
    setPictures(QStringLiteral(".jpg"), header);
    // The file name is the fixed "HeaderLogo" followed by the extension stored in the company, and
    // the bytes are written unchanged.
    EXPECT_EQ(fileBytes(reports() + QStringLiteral("HeaderLogo.jpg")), header);
    EXPECT_FALSE(QFile::exists(reports() + QStringLiteral("FooterLogo")));

    // Without a picture nothing is written and the earlier file stays.
    setPictures(QStringLiteral(".jpg"), QVariant());
    EXPECT_EQ(fileBytes(reports() + QStringLiteral("HeaderLogo.jpg")), header);

    // An extension without its dot names the same file as with it.
    setPictures(QStringLiteral("bmp"), header);
    EXPECT_EQ(fileBytes(reports() + QStringLiteral("HeaderLogo.bmp")), header);
    EXPECT_FALSE(QFile::exists(reports() + QStringLiteral("HeaderLogobmp")));

    // An extension that would name another folder writes nothing.
    setPictures(QStringLiteral("/../evil"), header);
    EXPECT_FALSE(QFile::exists(reports() + QStringLiteral("../evil")));
}

// Walks one global, CurMailServer, through three senders: the company after start-up, an employee
// with his own address, and a branch. The steps build on each other, so their order matters.
TEST_F(OrganisationTest, TheCompanyIsTheSenderUntilTheEmployeeHasAnAddressOfHisOwn)
{
    // The administrator's start-up opened the company: it is the sender.
    EXPECT_EQ(CurMailServer.OutgoingServer, QStringLiteral("smtp.acme.test"));
    EXPECT_EQ(CurMailServer.SMTPPort, 587);
    EXPECT_EQ(CurMailServer.SenderName, QStringLiteral("Acme Trading"));
    EXPECT_EQ(CurMailServer.SenderMail, QStringLiteral("office@acme.test"));
    // The book stored this password enciphered; here it has to come back in clear text.
    EXPECT_EQ(CurMailServer.SenderPasWrd, OrganisationBook::CompanyMailPasWrd);
    EXPECT_TRUE(CurMailServer.Authinticate && CurMailServer.Secured);

    // An employee with his own address: saving the company keeps him the
    // sender but takes the new server.
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET EMAIL = 'omar@acme.test' WHERE EMPLOYEE_ID = 2"));
    // The address was written by SQL, so cdsEmployees has to be read again before the login to
    // know it.
    dm().cdsEmployees->refresh();
    book.logIn(2);
    // Set by hand, so that a save of the company that put its own address back would be noticed
    // below.
    CurMailServer.SenderMail = QStringLiteral("omar@acme.test");
    ClientDataSet* company = dm().cdsCompany;
    company->edit();
    company->fieldByName(QStringLiteral("OUT_SMTP_SERVER")).setAsString(QStringLiteral("mail.acme.test"));
    company->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Acme Trading Co"));
    company->post();
    // The server and the sender's address are checked after this: the first must follow the
    // company, the second must stay Omar's.
    ASSERT_EQ(company->applyUpdates(0), 0);
    EXPECT_EQ(CurMailServer.OutgoingServer, QStringLiteral("mail.acme.test"));
    EXPECT_EQ(CurMailServer.SenderMail, QStringLiteral("omar@acme.test"));

    // A branch with an address and a password of its own sends for its
    // employees who have none.
    book.logIn(1);
    // Sara belongs to branch 0 and has no address. The branch's password is stored before its
    // address is saved, because the sender is compared right after that save.
    dm().SetMailSenderPasWrd(u'B', 0, QStringLiteral("branch-secret"));
    ClientDataSet* branches = dm().cdsBranches;
    ASSERT_TRUE(branches->locate(QStringLiteral("BRANCH_ID"), 0));
    branches->edit();
    branches->fieldByName(QStringLiteral("EMAIL_USER")).setAsString(QStringLiteral("main@acme.test"));
    branches->post();
    // Applying the branch replaces Omar's address, which was still in CurMailServer, with the
    // branch's name, address and password.
    ASSERT_EQ(branches->applyUpdates(0), 0);
    EXPECT_EQ(CurMailServer.SenderName, QStringLiteral("Main Branch"));
    EXPECT_EQ(CurMailServer.SenderMail, QStringLiteral("main@acme.test"));
    EXPECT_EQ(CurMailServer.SenderPasWrd, QStringLiteral("branch-secret"));
}
}
