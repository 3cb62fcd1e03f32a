// The merits and evaluations frame and the documents' picture window,
// offscreen, on a fresh book, driven as the user does.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/DocumentsForm.h"
#include "payroll/ui/EvaluationsFrame.h"
#include "payroll/ui/ExpenseRequestFrames.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/hr/LookupPicking.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Sara (1) is salaried at 4,000 in grade 1 "Staff" (3,000 to 9,000 a
// month); Sara is logged in.
class RequestScreens : public ::testing::Test {
protected:
    // The two rows go in before the modules load their lookup data, so the lists opened here can
    // already hold grade 1 and Sara's pay. A row that a test adds later needs a refresh of the
    // dataset it belongs to.
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX)"
                                           " VALUES (1, 'Staff', 3000, 9000)"));
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 4000, GRADE_ID = 1"
                                           " WHERE EMPLOYEE_ID = 1"));
        // The unique pointer owns the module and the global merely points to it. The global is set
        // before the loading calls, so code they reach through dmReport finds the module.
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        // DataModuleCreate is called by hand, and after dmExtra is set, so set-up code that goes
        // through the global does not meet a null pointer.
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    // The globals are cleared so that none is left pointing at a destroyed module when the next
    // test starts. The extra module goes here; the report module follows with the fixture's
    // members, still ahead of the book.
    void TearDown() override
    {
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }
    QVariant value(const QString& sql) { return readValue(book.conn(), sql); }
    // Events are processed after the click so that work queued by the button's handler is done
    // before the test's next statement reads its result.
    void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The employee's row of the lookup's list, picked as the user does.
    static void pickEmployee(DBLookupComboBox* box, int employee)
    {
        ClientDataSet& rows = *box->listSource()->dataSet();
        // Stays -1 when the list lacks the employee, which the assertion below turns into a
        // failure instead of a pick of some other row.
        int row = -1;
        // Record numbers run from 1 and the list's model rows from 0, hence the minus one: an
        // employee in record 2 is picked at row 1.
        for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
            if (rows.valueAt(recNo, rows.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt() == employee)
                row = recNo - 1;
        ASSERT_GE(row, 0);
        box->showPopup();
        // Setting the index in the open list just moves the highlight. The Return key that follows
        // makes the choice, so the box reacts as it does to a user's pick.
        box->view()->setCurrentIndex(box->view()->model()->index(row, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // Declared first and so destroyed last: both modules are gone before the book and its
    // connection.
    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
};
}

// A band of 3,000 to 5,000 with code 3 at 5 % added for "Staff"; Sara rated
// with code 3 is proposed 4,200, saved without an approver: her pay stays.
TEST_F(RequestScreens, ABandIsAddedAndAnEmployeeRatedInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    // The translation starts before the frame is built, so the frame's texts and direction come
    // out in Arabic. The guard ends it even when an ASSERT leaves the test early, and runs after
    // the frame is destroyed because it is declared before it.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript none;
    TfrEvaluations frame(nullptr);
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(frame.PageControl1->tabText(0))) << frame.PageControl1->tabText(0).toStdString();
    EXPECT_TRUE(writesArabic(frame.frMerits->btnNew->text()));

    TfrMeritBands& merits = *frame.frMerits;
    // The grade inserted by SetUp is selected without a pick, which is why the saved band is
    // expected under GRADE_ID 1.
    EXPECT_EQ(merits.dbluGrades->currentText(), QStringLiteral("Staff"));
    click(merits.btnNew);
    QTest::keyClicks(merits.edtLowerLimit, QStringLiteral("3000"));
    QTest::keyClicks(merits.edtUpperLimit, QStringLiteral("5000"));
    // The rate boxes count from 0 and the evaluation codes from 1: index 2 is code 3, saved in
    // CASE3_RATE.
    QTest::keyClicks(merits.edtRates[2], QStringLiteral("5"));
    click(merits.btnUpdate);
    // The query has no WHERE and relies on the band just saved being the one row. The cast drops
    // the rate's decimals, so the text compared ends in a plain 5.
    EXPECT_EQ(value(QStringLiteral("SELECT GRADE_ID || '/' || LOWER_LIMIT || '/' || UPPER_LIMIT || '/' || CAST(CASE3_RATE AS INTEGER)"
                                   " FROM PA_MERITES"))
                  .toString(),
              QStringLiteral("1/3000.0000/5000.0000/5"));

    // The evaluations sit on the second tab, which has to be current for their controls to be
    // visible to the mouse and keyboard.
    frame.PageControl1->setCurrentIndex(1);
    TfrEmpIncreases& evaluations = *frame.frEvaluations;
    click(evaluations.btnNew);
    pickEmployee(evaluations.dbluSelectedEmp, 1);
    EXPECT_EQ(moneyOf(evaluations.edtSalary->field()->value()), Money::fromInt(4000));
    pickCode(evaluations.DBLookupComboBox10, 3);
    // Rating her must leave the present salary alone and fill the new one. Her 4,000 lies in the
    // band from 3,000 to 5,000, whose code 3 gives 5 %: 4,000 + 200 = 4,200.
    EXPECT_EQ(moneyOf(evaluations.edtSalary->field()->value()), Money::fromInt(4000));
    EXPECT_EQ(moneyOf(evaluations.edtNewSalary->field()->value()), Money::fromInt(4200));
    // The field's value was checked above; this looks at what the box displays. One digit is
    // enough, so grouping and decimals may follow the language.
    EXPECT_TRUE(evaluations.edtNewSalary->text().contains(QStringLiteral("4"))) << evaluations.edtNewSalary->text().toStdString();
    click(evaluations.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT EMPLOYEE_ID || '/' || EVALUATION_1TO5 || '/' || SALARY || '/' || NEW_SALARY || '/'"
                                   " || ENTERED_BY FROM PA_EMP_INCREASES"))
                  .toString(),
              QStringLiteral("1/3/4000.0000/4200.0000/1"));
    EXPECT_EQ(value(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).value<Money>(), Money::fromInt(4000));
    // A successful save leaves nothing pending, so the button is disabled again.
    EXPECT_FALSE(evaluations.btnUpdate->isEnabled());
    none->verifyFinished();
}

// A new band shows today as the date its rates were revised; a date
// changed with the keyboard is kept with the band.
TEST_F(RequestScreens, ABandKeepsTheDateItsRatesWereRevised)
{
    ScopedDialogScript none;
    TfrEvaluations frame(nullptr);
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    TfrMeritBands& merits = *frame.frMerits;
    click(merits.btnNew);
    ASSERT_TRUE(merits.dtpUpdatedOn->isVisible());
    EXPECT_EQ(merits.dtpUpdatedOn->date(), QDate::currentDate());
    QTest::keyClicks(merits.edtLowerLimit, QStringLiteral("3000"));
    QTest::keyClicks(merits.edtUpperLimit, QStringLiteral("5000"));
    // The click near the left edge puts the cursor in the first part of the date, and the Down key
    // lowers that part. The test does not say whether it is day, month or year, so it asks for an
    // earlier date and no exact one.
    QTest::mouseClick(merits.dtpUpdatedOn, Qt::LeftButton, {}, QPoint(6, merits.dtpUpdatedOn->height() / 2));
    QTest::keyClick(merits.dtpUpdatedOn, Qt::Key_Down);
    // Taken from the editor before the save, so the stored date is compared with what the user saw
    // when he pressed the button.
    const QDate revised = merits.dtpUpdatedOn->date();
    EXPECT_LT(revised, QDate::currentDate());
    click(merits.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT UPDATED_ON FROM PA_MERITES")).toDate(), revised);
    none->verifyFinished();
}

namespace {
// One flat colour, 40 by 30: the tests below rely on the 4 to 3 proportion and on the point (20,
// 15) being its middle.
QByteArray pictureBytes(const char* format, QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into the byte array, which therefore has to be declared before it
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every file under the folder.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    // The iterator promises no order. Sorting makes two listings of an unchanged folder equal, so
    // they can be compared as a whole.
    files.sort();
    return files;
}
}

// An assignment's documents shown one after the other: a PNG, a JPEG, a
// PNG whose PHOTO_EXT would leave the temporary folder, an empty one and a
// blob of 30 MB. Each picture is decoded in memory, the empty one shows
// nothing, the large one is refused with a message; no file is written.
TEST_F(RequestScreens, PicturesAreShownFromMemoryAndALargeOneIsRefused)
{
    // The extension in PHOTO_EXT does not decide the decoding: the third document is a PNG with an
    // unusable one and still has to be shown. The large one is 31,457,280 bytes of the letter x,
    // no picture at all, so the message about its size shows that the size is judged before any
    // decoding.
    const struct {
        const char* name;
        const char* ext;
        QByteArray bytes;
    } documents[] = {{"receipt png", ".png", pictureBytes("PNG", Qt::red)},
                     {"receipt jpeg", ".jpg", pictureBytes("JPEG", Qt::blue)},
                     {"escaping", "../../x", pictureBytes("PNG", Qt::green)},
                     {"empty", ".png", {}},
                     {"large", ".png", QByteArray(30 * 1024 * 1024, 'x')}};
    qint64 id = 1;
    // The identifiers run from 1 to 5 in the order of the table, the order in which the window is
    // stepped through below. The empty document is stored as NULL, not as a blob of no bytes.
    for (const auto& d : documents)
        book.conn().execute(QStringLiteral("INSERT INTO EMP_EXP_DOCUMENTS (DOCUMENT_ID, ENTRY_ID, REQUEST_KIND, PHOTO_NAME,"
                                           " PHOTO_EXT, DOCUMENT) VALUES (:ID, 50, 222, :NAME, :EXT, :DOC)"),
                            {{QStringLiteral("ID"), id++},
                             {QStringLiteral("NAME"), QString::fromLatin1(d.name)},
                             {QStringLiteral("EXT"), QString::fromLatin1(d.ext)},
                             {QStringLiteral("DOC"), d.bytes.isEmpty() ? QVariant() : QVariant(d.bytes)}});
    ClientDataSet& rows = *extra->cdsExpDocuments;
    // Closed first, so that opening it again runs the query with the new parameters. They match
    // the kind 222 and entry 50 of the rows just inserted.
    rows.close();
    rows.setParam(QStringLiteral("REQUEST_KIND"), 222);
    rows.setParam(QStringLiteral("ENTRY_ID"), 50);
    rows.open();
    // Listed after the rows are stored and just before the window opens, so the comparison at the
    // end covers the showing of the pictures alone.
    const QStringList before = filesUnder(QDir::tempPath());

    // One message for five documents: the empty one has to pass silently, and only the large one
    // speaks.
    ScopedDialogScript script({DialogStep(DialogKind::Message, QStringLiteral("The picture is larger than 20 MB"))});
    // The window works on the dataset itself and follows its current record. The test therefore
    // turns the pages by moving the dataset, without touching the window.
    TfmDocuments window(rows);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Scaled to fill the picture area, its proportions kept.
    const QSize area = window.ScrollBox1->contentsRect().size();
    const QSize shownSize = window.Image->pixmap().size();
    // With the proportions kept, one side may reach the area's edge while the other stays short,
    // so either is enough, within 4 pixels. The next check makes sure that neither side sticks
    // out.
    EXPECT_TRUE(shownSize.width() >= area.width() - 4 || shownSize.height() >= area.height() - 4)
        << shownSize.width() << "x" << shownSize.height() << " in " << area.width() << "x" << area.height();
    EXPECT_TRUE(shownSize.width() <= area.width() && shownSize.height() <= area.height())
        << shownSize.width() << "x" << shownSize.height() << " in " << area.width() << "x" << area.height();
    // The 4 to 3 proportion in whole numbers: a picture shown 400 wide has to be 300 high.
    EXPECT_EQ(shownSize.width() * 3 / 4, shownSize.height()) << shownSize.width() << "x" << shownSize.height();
    const QRgb expected[] = {QColor(Qt::red).rgb(), QColor(Qt::blue).rgb(), QColor(Qt::green).rgb()};
    for (const QRgb colour : expected) {
        ASSERT_FALSE(window.Shown().isNull()) << window.PartDesc->text().toStdString();
        const QColor shown = window.Shown().pixelColor(20, 15);
        // The differences of the three channels are added up and may reach 30, because JPEG is
        // lossy and does not give back the exact blue.
        EXPECT_LE(std::abs(shown.red() - qRed(colour)) + std::abs(shown.blue() - qBlue(colour))
                      + std::abs(shown.green() - qGreen(colour)),
                  30)
            << window.PartDesc->text().toStdString();
        // The move comes after the checks, so the third pass leaves the dataset on the fourth
        // document, the empty one, which is checked right after the loop.
        rows.next();
        QApplication::processEvents();
    }
    EXPECT_EQ(window.PartDesc->text(), QStringLiteral("empty"));
    EXPECT_TRUE(window.Shown().isNull());
    rows.next();
    QApplication::processEvents();
    EXPECT_EQ(window.PartDesc->text(), QStringLiteral("large"));
    EXPECT_TRUE(window.Shown().isNull());
    script->verifyFinished();
    EXPECT_EQ(filesUnder(QDir::tempPath()), before);
}

// PHOTO_EXT keeps a known picture extension only; a file above 20 MB is
// refused before it is read into a document.
TEST_F(RequestScreens, OnlyAKnownPictureExtensionIsKept)
{
    // A known extension comes back in lower case with its dot, and anything else comes back empty.
    // A null QString equals an empty one, so the expectations accept either.
    EXPECT_EQ(ExpenseDocuments::PhotoExt(QStringLiteral("/tmp/scan.JPG")), QStringLiteral(".jpg"));
    EXPECT_EQ(ExpenseDocuments::PhotoExt(QStringLiteral("/tmp/receipt.png")), QStringLiteral(".png"));
    EXPECT_EQ(ExpenseDocuments::PhotoExt(QStringLiteral("/tmp/../../x")), QString());
    EXPECT_EQ(ExpenseDocuments::PhotoExt(QStringLiteral("notes.txt")), QString());
    // These few bytes are far below the size limit, so the refusal here is about the content and
    // not the size.
    EXPECT_EQ(ExpenseDocuments::Decode(QByteArray("not a picture")).Refusal,
              QStringLiteral("The document is not a picture this program can show"));
}

namespace {
// Omar's (2) trip paid directly, naming Sara (1, logged in, the manager
// of branch 1) as approver; the payroll's request accounts of branch 1.
class AssignmentsFrame : public RequestScreens {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the modules and opens the lists. The
        // company is changed after that, hence the refresh at the end, without which its dataset
        // would still hold the accounts from before the UPDATE.
        RequestScreens::SetUp();
        book.addCategory(4400, QStringLiteral("Travel expenses"), 4);
        travel = book.addAccount(4400, 1);
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        cash = book.addAccount(1100, 1);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_TRAVEL_EXPENSES = 4400, CASHIER_ACC_CAT = 1100"));
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1 WHERE BRANCH_ID = 1"));
        // The trip is marked paid but not approved, and the insert names nobody in ENTERED_BY. The
        // test below can therefore tell what the approval itself writes.
        book.conn().execute(QStringLiteral("INSERT INTO PA_ASSIGNMENTS (ASSIGNMENT_ID, EMPLOYEE_ID, DESCRIPTION, ENTRY_DATE,"
                                           " START_DATE, LAST_DATE, TRAVEL_COST, OTHER_COSTS, APPROVED_BY, APPROVED, PAID,"
                                           " PAID_ON, BRANCH_ID) VALUES (7, 2, 'Trip', '2019-03-02', '2019-03-10', '2019-03-14',"
                                           " 120, 30, 1, 0, 1, '2019-03-14', 1)"));
        // The trip's dates all fall in 2019, so that is the year the book is given.
        book.addCalendarYear(2019);
        book.createLedger();
        book.mis().cdsCompany->refresh();
    }
    qint64 travel = 0, cash = 0;
};
}

// The named approver opens Omar's trip, ticks "Approved" and saves,
// answering the question: the trip is approved and paid in cash.
TEST_F(AssignmentsFrame, TheNamedApproverTicksTheApprovalAndTheTripIsPaid)
{
    ScopedDialogScript script({DialogStep(DialogKind::YesNo, QStringLiteral("Approved should only be set after assignment completion"),
                                          DialogAnswer::Yes)});
    TfrEmpAssignments frame(nullptr);
    frame.resize(940, 680);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The whole frame fits a screen 900 high with the payroll window's
    // action bar beside it: no button below the screen's edge.
    EXPECT_LE(frame.minimumSizeHint().height(), 760) << frame.minimumSizeHint().height();
    // The frame lists the trips of the employee who is current in cdsEmployees. Sara is logged in,
    // so the test has to move to Omar before his trip appears.
    ASSERT_TRUE(book.mis().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    QApplication::processEvents();
    ASSERT_EQ(frame.DataSet().recordCount(), 1);
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the grid around it.
    const QRect row = frame.DBGrid1->visualRect(frame.DBGrid1->model()->index(0, 0));
    QTest::mouseClick(frame.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
    click(frame.btnEdit);
    EXPECT_TRUE(frame.cbApproved->isEnabled());
    EXPECT_TRUE(frame.cbApproved->isVisible());
    // A check box reacts on its mark and text, not across its whole width. Five pixels from the
    // left hits the mark, where the middle of a wide box could miss.
    QTest::mouseClick(frame.cbApproved, Qt::LeftButton, {}, QPoint(5, frame.cbApproved->height() / 2));
    EXPECT_TRUE(frame.cbApproved->isChecked());
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    click(frame.btnUpdate);
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT APPROVED || '/' || ENTERED_BY FROM PA_ASSIGNMENTS WHERE ASSIGNMENT_ID = 7")).toString(),
              QStringLiteral("1/1"));
    // The voucher is found by the trip's number in SOURCE_KEY. If the approval had written none,
    // the value would be null and its text empty, which fails the comparison.
    EXPECT_EQ(value(QStringLiteral("SELECT SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 7")).toString(),
              QStringLiteral("808/222"));
}

// Naming an approver who may not approve clears him with the reason; one
// who manages the branch but has no mail address is kept, told so.
TEST_F(RequestScreens, TheIncreasesApproverIsCheckedAndMailed)
{
    // The increase is written straight to the table, behind the dataset opened by SetUp, so the
    // dataset is refreshed before the frame is built on it.
    book.conn().execute(QStringLiteral("INSERT INTO PA_EMP_INCREASES (INCREASE_ID, EMPLOYEE_ID, SALARY, EVALUATION_1TO5, NEW_SALARY,"
                                       " APPROVED, ENTERED_BY) VALUES (5, 2, 4000, 3, 4200, 0, 1)"));
    extra->cdsEmpIncrease->refresh();
    // The messages are listed in the order of the two picks: the refusal first, then the missing
    // address once the same employee manages the branch.
    ScopedDialogScript script(
        {DialogStep(DialogKind::Message, QStringLiteral("Branch manager or an employee with payroll approval authority is needed")),
         DialogStep(DialogKind::Message, QStringLiteral("Could not located the approval email"))});
    TfrEvaluations frame(nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.PageControl1->setCurrentIndex(1);
    TfrEmpIncreases& evaluations = *frame.frEvaluations;
    click(evaluations.btnEdit);
    pickEmployee(evaluations.dbluApprovedBy, 2);
    EXPECT_TRUE(evaluations.DataSet().fieldByName(QStringLiteral("APPROVED_BY")).isNull());
    // Nothing but the branch's manager changes between the two picks, and the test refreshes no
    // dataset. The second pick is accepted, so the check has to see the manager as he now stands
    // in the table.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 2 WHERE BRANCH_ID = 1"));
    pickEmployee(evaluations.dbluApprovedBy, 2);
    EXPECT_EQ(evaluations.DataSet().fieldByName(QStringLiteral("APPROVED_BY")).asInteger(), 2);
    script->verifyFinished();
}

// A claim typed with its amount and no granted amount is saved granting the
// amount claimed.
TEST_F(AssignmentsFrame, AClaimWithoutAGrantedAmountGrantsTheClaim)
{
    ScopedDialogScript none;
    TfrEmpRembursments frame(nullptr);
    frame.resize(940, 660);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    click(frame.btnNew);
    QTest::keyClicks(frame.edtDescription, QStringLiteral("Taxi"));
    // The granted amount is left untouched, so the 64.5000 expected in REMBURSEMENT can come from
    // nowhere but the claim. APPROVED stays 0: granting the amount by default does not approve it.
    QTest::keyClicks(frame.edtAmountClaimed, QStringLiteral("64.5"));
    click(frame.btnUpdate);
    none->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION || '/' || AMOUNT_CLAIMED || '/' || REMBURSEMENT || '/' || APPROVED"
                                   " FROM PA_WORK_EXP_REQUESTS"))
                  .toString(),
              QStringLiteral("Taxi/64.5000/64.5000/0"));
}
