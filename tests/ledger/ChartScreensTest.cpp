// The chart of accounts' screens offscreen on a company book: the design
// window's pages, the workbook's account and category records (their
// numbers, duplicates, reserved numbers and read-only users) and the
// structure dialog's lists.

#include "ledger/MainDm.h"
#include "ledger/ui/AccDesignForm.h"
#include "ledger/ui/AccNameFormatForm.h"
#include "ledger/ui/ChartFrames.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/shell/ShellBook.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
class ChartScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4210, QStringLiteral("Travel"), 4);
        book.addAccount(1100, 1);
        book.report().LoadEngSetUpData();
        book.createLedger();
    }
    int accounts(const QString& where)
    {
        return book.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ") + where).toInt();
    }
    ShellBook book;
};
}

TEST_F(ChartScreens, TheDesignWindowShowsThePagesOfTheStructure)
{
    TfmAccDesign design;
    design.show();
    EXPECT_TRUE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsAccount)));
    EXPECT_TRUE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsFinancial)));
    // Structure 00000: no component pages.
    EXPECT_FALSE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsDepartment)));
    EXPECT_FALSE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsFund)));
    EXPECT_EQ(design.dbgAccount->model()->rowCount(), 1);
    // No accounts family in the reports folder: nothing to print.
    EXPECT_FALSE(design.actPrintAccounts->isEnabled());
    EXPECT_FALSE(design.BtnPrint->isEnabled());
    design.PageControl1->setCurrentWidget(design.tsFinancial);
    EXPECT_TRUE(design.btnAllAcc->isVisible());
    design.btnAllAccClick();
    EXPECT_EQ(design.PageControl1->currentWidget(), design.tsAccount);
    EXPECT_EQ(book.dm().cdsAccounts->filter(), QStringLiteral("FINANCIAL_ID = 1100"));
    design.reject();
    EXPECT_FALSE(book.dm().cdsAccounts->filtered());
}

TEST_F(ChartScreens, ANewAccountTakesItsNumberAndADuplicateIsRefused)
{
    TfrGlAccountDetail frame(nullptr);
    ClientDataSet& rows = *book.dm().cdsAccounts;
    for (int branch : {2, 1}) {
        rows.append();
        rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1100);
        rows.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(branch);
        frame.Panel->Refresh(true);
        if (branch == 2) {
            ScopedDialogScript script;
            EXPECT_TRUE(frame.Panel->btnUpdateClick());
            script->verifyFinished();
        } else {
            ScopedDialogScript script({{DialogKind::Error, QStringLiteral("this record is duplicate")}});
            EXPECT_FALSE(frame.Panel->btnUpdateClick());
            script->verifyFinished();
            frame.Panel->btnCancelClick();
        }
    }
    EXPECT_EQ(accounts(QStringLiteral("ACCOUNT_NAME = '1100-02' AND SUSPENDED = 0")), 1);
    EXPECT_EQ(accounts(QStringLiteral("FINANCIAL_ID = 1100")), 2);
}

TEST_F(ChartScreens, ANewCategoryInTheReservedNumbersIsRefused)
{
    TfrFinanCatDetail frame(nullptr);
    ClientDataSet& rows = *book.dm().cdsFinancial;
    rows.append();
    rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1995);
    rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Reserved"));
    rows.fieldByName(QStringLiteral("CLASS")).setAsInteger(1);
    rows.fieldByName(QStringLiteral("NORMAL")).setAsInteger(2);
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("from 1900 to 1999 are reserved")}});
        EXPECT_FALSE(frame.Panel->btnUpdateClick());
        script->verifyFinished();
    }
    EXPECT_EQ(rows.state(), DataSetState::Insert);
    rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1950);
    EXPECT_TRUE(frame.Panel->btnUpdateClick());
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM FINANCIAL WHERE FINANCIAL_ID = 1950")).toString(),
              QStringLiteral("Reserved"));
}

TEST_F(ChartScreens, AUserWithoutRightsSeesTheRecordReadOnlyAndCannotDelete)
{
    book.logInWith(2, {}, 1);
    TfrFinanCatDetail frame(nullptr);
    ASSERT_TRUE(book.dm().cdsFinancial->locate(QStringLiteral("FINANCIAL_ID"), 4210));
    frame.Panel->Refresh(false);
    EXPECT_FALSE(frame.Panel->EditingIsAllowed);
    EXPECT_TRUE(book.dm().cdsFinancial->readOnly());
    EXPECT_FALSE(frame.Panel->btnDelete->isEnabled());
    frame.Panel->btnDeleteClick();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID = 4210")).toInt(), 1);
}

TEST_F(ChartScreens, TheStructureListsStayConsistent)
{
    TfmAccNameFormat dialog;
    struct Step {
        int list;
        int choice;
        std::array<int, 5> expected;
    };
    const Step steps[] = {
        {0, 2, {2, 0, 0, 0, 0}},
        {1, 1, {2, 1, 0, 0, 0}},
        {2, 2, {2, 1, 0, 0, 0}}, // Division again: back to "Not defined"
        {2, 3, {2, 1, 3, 0, 0}},
        {1, 0, {2, 0, 0, 0, 0}}, // "Not defined" clears the lists after it
    };
    for (const Step& step : steps) {
        dialog.cComp[size_t(step.list)]->setCurrentIndex(step.choice);
        dialog.cCompChange(step.list);
        std::array<int, 5> shown{};
        for (int i = 0; i < 5; ++i)
            shown[size_t(i)] = dialog.cComp[size_t(i)]->currentIndex();
        EXPECT_EQ(shown, step.expected);
    }
    dialog.cComp[1]->setCurrentIndex(1);
    dialog.edDepSep->setText(QStringLiteral("/"));
    EXPECT_EQ(dialog.NewStructure(), std::pair(QStringLiteral("21000"), QStringLiteral("-/---")));
}
