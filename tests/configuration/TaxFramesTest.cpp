// The tax codes of a branch: who may change them, the record frame's code
// letters, categories and saves, offscreen, in English and in Arabic.

#include "configuration/TaxRecords.h"
#include "configuration/ui/TaxDetailFrame.h"
#include "configuration/ui/TaxesFrame.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/WorkBookActions.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    // Answers Skip for whatever row and error it is given, so a refused save runs on without a
    // window and its change can still be counted afterwards.
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        return ReconcileAction::Skip;
    }
};

class TaxFrames : public ::testing::Test {
protected:
    TaxFrames()
    {
        // These two categories are the ones the picker tests choose later: 2310 for the payable
        // side and 1410 for the receivable side.
        book.addCategory(2310, QStringLiteral("Sales tax due"), 2);
        book.addCategory(1410, QStringLiteral("Purchase tax paid"), 1);
        book.report().LoadEngSetUpData();
        book.createLedger();
        book.report().UpdateFinancialLookup();
        // install hands back the dialog that was in place. The fixture owns it until the
        // destructor installs it again, so the skipping one does not stay on for other tests.
        previous = ReconcileErrorDialog::install(std::make_unique<SkipRefusedRows>());
    }
    ~TaxFrames() override
    {
        ReconcileErrorDialog::install(std::move(previous));
        // logInAs and the tests change these globals, and they outlive the fixture, so they are
        // put back here even after a failed ASSERT.
        CurUserIsDepHead = CurUserIsBranchManager = false;
        CurUserIsDbAdmin = savedAdmin;
        if (arabic)
            book.fixture.home().home.endTranslation();
    }

    // Inserts straight into the table, so the row shows in the dataset after logInAs has reopened
    // it. Both category columns and the rate are left out; the description becomes "Tax 1" for id
    // 1.
    void addTax(int id, int branch, const char* code)
    {
        book.conn().execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, CODE, BRANCH_ID) VALUES (:ID, :D, :C, :B)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QStringLiteral("Tax %1").arg(id)},
                             {QStringLiteral("C"), QString::fromLatin1(code)}, {QStringLiteral("B"), branch}});
    }
    // Employee 1 at that level in that branch, the branch's taxes shown.
    void logInAs(int level, int branch)
    {
        // The administrator flag passes the rights checks at whatever level, so it has to be off
        // for the level to count.
        CurUserIsDbAdmin = false;
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = :L, BRANCH_ID = :B WHERE EMPLOYEE_ID = 1"),
                            {{QStringLiteral("L"), level}, {QStringLiteral("B"), branch}});
        // The employee row was changed by SQL behind the dataset, so it is read again before the
        // login.
        book.mis().cdsEmployees->refresh();
        book.logIn(1);
        // The current branch decides which taxes are shown, so it is chosen before the list is
        // closed and opened. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(book.mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), branch));
        taxes().close();
        taxes().open();
    }
    ClientDataSet& taxes() { return *book.dm().cdsVatTaxes; }
    // Typed into "DESCRIPTION", the focus then moved on.
    static void typeDescription(TfrTaxDetail& frame, const QString& text)
    {
        // The Tab leaves the field, so the typed text reaches the record before a button is
        // clicked. Text is added behind what is there: " renamed" on "Tax 1" gives "Tax 1
        // renamed".
        frame.DBEdit6->setFocus();
        QTest::keyClicks(frame.DBEdit6, text);
        QTest::keyClick(frame.DBEdit6, Qt::Key_Tab);
    }
    QVariant value(const QString& sql) { return book.value(sql); }
    void pickCategory(QPushButton* button, int category)
    {
        // The answer has to be registered before the click, because the click does not return
        // until the modal picker is closed.
        whenModal<TfmAccSearch>([category](TfmAccSearch& picker) {
            picker.edKey->setText(QString::number(category));
            picker.accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ShellBook book;
    // Taken before the constructor body runs and before logInAs switches the flag off; the
    // destructor restores this value.
    bool savedAdmin = CurUserIsDbAdmin;
    // Set by the test that starts the translation, so the destructor ends it there and leaves it
    // alone elsewhere.
    bool arabic = false;
    std::unique_ptr<ReconcileErrorDialog> previous;
};

}

TEST(TaxRights, WhoChangesWhichRow)
{
    // At level 2 both things are needed: branch 0, and being its head or its manager. From level 3
    // on, the row's branch no longer matters, as with an employee of branch 1 and a row of branch
    // 5.
    const struct {
        int level;
        bool admin;
        int employeeBranch;
        int rowBranch;
        bool head;
        bool manager;
        bool edits;
    } cases[] = {
        {2, false, 0, 0, false, true, true},   // level 2 managing branch 0
        {2, false, 0, 0, true, false, true},   // head of department in branch 0
        {2, false, 0, 0, false, false, false}, // neither
        {2, false, 5, 5, false, true, false},  // level 2 in branch 5 reads only
        {3, false, 5, 0, false, false, true},  // level 3 edits all
        {3, false, 1, 5, false, false, true},
        {0, true, 4, 5, false, false, true},   // the administrator
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaxRecords::MayEditTax(c.level, c.admin, c.employeeBranch, c.rowBranch, c.head, c.manager), c.edits)
            << c.level << " " << c.employeeBranch << " " << c.rowBranch;
    // Managing starts at level 2 and importing one step higher, at level 3; the administrator may
    // import even at level 0.
    EXPECT_FALSE(TaxRecords::MayManageTaxes(1, false));
    EXPECT_TRUE(TaxRecords::MayManageTaxes(2, false));
    EXPECT_FALSE(TaxRecords::MayImportTaxes(2, false));
    EXPECT_TRUE(TaxRecords::MayImportTaxes(3, false));
    EXPECT_TRUE(TaxRecords::MayImportTaxes(0, true));
}

TEST(TaxRights, TheWorkbooksTaxListNeedsAManager)
{
    const TWorkBookAction* action = WorkBookActions::Find(QStringLiteral("actTaxes"));
    ASSERT_NE(action, nullptr);
    TUserRights clerk;
    // Sets the low 31 bits of the access mask, so the refusal comes from the security level of 1
    // and not from a missing access bit.
    clerk.ApplicAccess = 0x7fffffff;
    clerk.SecurityLevel = 1;
    EXPECT_FALSE(WorkBookActions::Check(*action, clerk).allowed);
    TUserRights manager;
    // The access mask keeps its default here: level 2 by itself is enough for this action.
    manager.SecurityLevel = 2;
    EXPECT_TRUE(WorkBookActions::Check(*action, manager).allowed);
    TUserRights admin;
    admin.IsDbAdmin = true;
    EXPECT_TRUE(WorkBookActions::Check(*action, admin).allowed);
}

TEST_F(TaxFrames, TheRecordIsReadOnlyForAUserWhoMayNotChangeIt)
{
    addTax(1, 0, "G");
    addTax(2, 2, "H");
    // A level 2 manager edits in branch 0 but not in branch 2, while level 3 edits in branch 2
    // without being manager.
    const struct {
        int level;
        int branch;
        bool manager;
        bool edits;
    } cases[] = {{2, 0, true, true}, {2, 2, true, false}, {3, 2, false, true}};
    for (const auto& c : cases) {
        logInAs(c.level, c.branch);
        // Set after the login and before the frame is built, since the frame's right to edit is
        // already read right after construction.
        CurUserIsBranchManager = c.manager;
        ASSERT_FALSE(taxes().isEmpty());
        TfrTaxDetail frame;
        EXPECT_EQ(frame.EditingIsAllowed, c.edits) << c.level << " " << c.branch;
        EXPECT_EQ(taxes().readOnly(), !c.edits);
        EXPECT_EQ(frame.btnDelete->isEnabled(), c.edits);
    }
    logInAs(1, 0);
    TfrTaxes list;
    EXPECT_FALSE(list.btnNew->isEnabled());
}

TEST_F(TaxFrames, AnEmptyTableOffersUpdateAndUpdateWithNothingPendingStoresNothing)
{
    TfrTaxDetail frame;
    frame.show();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_TRUE(frame.btnCancel->isEnabled());
    // The script expects no dialog, so Update on an empty table must neither complain nor add a
    // blank row.
    ScopedDialogScript script;
    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TAXES")).toInt(), 0);
}

TEST_F(TaxFrames, AnotherCodeLetterShowsNoItemAndIsKept)
{
    addTax(1, 1, "X");
    logInAs(3, 1);
    TfrTaxDetail frame;
    frame.show();
    // QButtonGroup gives -1 when no button is checked, which is how a letter without a button of
    // its own appears.
    EXPECT_EQ(frame.RadioGroup1->checkedId(), -1);
    EXPECT_EQ(taxes().fieldByName(QStringLiteral("TaxCode")).asString(), QStringLiteral("no tax"));
    typeDescription(frame, QStringLiteral(" renamed"));
    ScopedDialogScript script;
    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    script->verifyFinished();
    // The save must write the new description without clearing the code, although no button is
    // checked. TRIM takes off blanks that pad the column.
    EXPECT_EQ(value(QStringLiteral("SELECT TRIM(CODE) || '/' || DESCRIPTION FROM TAXES WHERE ID = 1")).toString(),
              QStringLiteral("X/Tax 1 renamed"));
}

TEST_F(TaxFrames, ANewRowWithoutCodeIsRefusedAndCancelDropsIt)
{
    logInAs(3, 1);
    taxes().append();
    TfrTaxDetail frame;
    frame.show();
    typeDescription(frame, QStringLiteral("Sales VAT"));
    {
        // Two dialogs in this order: the error for the missing value, then the message that
        // nothing was saved. The row stays in the dataset until Cancel drops it.
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("must have a value")},
                                   {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
        QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
        script->verifyFinished();
    }
    QTest::mouseClick(frame.btnCancel, Qt::LeftButton);
    EXPECT_EQ(taxes().changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TAXES")).toInt(), 0);
}

// Closing with "save" whose apply the database refuses keeps the host with
// the message and the changes.
TEST_F(TaxFrames, ClosingWithARefusedSaveStays)
{
    addTax(1, 1, "G");
    logInAs(3, 1);
    TfrTaxDetail frame;
    frame.show();
    typeDescription(frame, QStringLiteral(" changed"));
    // The row changes in the database after the dataset has read it, so the frame's update no
    // longer meets the row it started from and is refused.
    book.conn().execute(QStringLiteral("UPDATE TAXES SET RATE = 5 WHERE ID = 1"));  // another workstation
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes},
                               {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
    EXPECT_FALSE(frame.OkToClose());
    script->verifyFinished();
    // The edit is still waiting in the dataset while the database keeps "Tax 1", so the user can
    // try again or cancel.
    EXPECT_GT(taxes().changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM TAXES WHERE ID = 1")).toString(), QStringLiteral("Tax 1"));
}

TEST_F(TaxFrames, EachPickerSetsOnlyItsOwnCategory)
{
    addTax(1, 1, "G");
    logInAs(3, 1);
    TfrTaxDetail frame;
    frame.show();
    pickCategory(frame.BitBtn1, 1410);
    EXPECT_EQ(taxes().fieldByName(QStringLiteral("TAX_RECEIVABLE_CATAG_ID")).asInteger(), 1410);
    // addTax left both categories empty, so a value here could come just from the picker writing
    // to the wrong field.
    EXPECT_TRUE(taxes().fieldByName(QStringLiteral("TAX_PAYABLE_CATAG_ID")).isNull());
    pickCategory(frame.BitBtn11, 2310);
    EXPECT_EQ(taxes().fieldByName(QStringLiteral("TAX_PAYABLE_CATAG_ID")).asInteger(), 2310);
    EXPECT_EQ(taxes().fieldByName(QStringLiteral("TAX_RECEIVABLE_CATAG_ID")).asInteger(), 1410);
}

TEST_F(TaxFrames, ArabicListAndRecordRightToLeft)
{
    // The translation starts before the list and the record frame are built, so both are created
    // with Arabic captions and direction.
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    arabic = true;
    logInAs(3, 1);
    TfrTaxes list;
    list.show();
    EXPECT_EQ(list.layoutDirection(), Qt::RightToLeft);
    EXPECT_NE(list.btnNew->text(), QStringLiteral("&New"));
    // The list's New adds the row and opens the record on it in its host.
    taxes().append();
    TfrTaxDetail frame;
    frame.show();
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    // The first check fixes the translated caption, the second makes sure that a translation was
    // found, since an untranslated text would pass the first one.
    EXPECT_EQ(frame.RadioGroup1->button(1)->text(), TranslateCaption(QStringLiteral("Code 2")));
    EXPECT_NE(frame.RadioGroup1->button(1)->text(), QStringLiteral("Code 2"));
    typeDescription(frame, QStringLiteral("VAT 15"));
    pickCategory(frame.BitBtn11, 2310);
    pickCategory(frame.BitBtn1, 1410);
    QTest::mouseClick(frame.RadioGroup1->button(1), Qt::LeftButton);
    ScopedDialogScript script;
    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    script->verifyFinished();
    // In SQL, joining with a NULL gives NULL, so one unset column would empty the whole text. The
    // second button stored "H", and the branch 1 at the end was not entered in the frame: it comes
    // from the branch chosen in logInAs.
    EXPECT_EQ(value(QStringLiteral("SELECT TRIM(CODE) || '/' || DESCRIPTION || '/' || TAX_PAYABLE_CATAG_ID || '/' || "
                                   "TAX_RECEIVABLE_CATAG_ID || '/' || BRANCH_ID FROM TAXES"))
                  .toString(),
              QStringLiteral("H/VAT 15/2310/1410/1"));
}
