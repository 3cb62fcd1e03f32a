// The account picker and the account dialog's category buttons offscreen
// on a company book: the accounts shown follow the category found by its
// number or its description, OK gives the category and the account chosen,
// Cancel gives nothing and changes nothing.

#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "ledger/ui/FinanceDetailForm.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/shell/ShellBook.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class AccountPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Petty cash"), 1);
        book.addCategory(4210, QStringLiteral("Travel"), 4);
        cashRiyadh = book.addAccount(1100, 1);
        cashJeddah = book.addAccount(1100, 2);
        travel = book.addAccount(4210, 1);
        book.report().LoadEngSetUpData();
        book.createLedger();
        book.report().UpdateFinancialLookup();
        book.report().UpdateGlAccountLookup(0);
    }
    ClientDataSet& accounts() { return *book.report().cdsAccNmbrLu; }
    // The account numbers the picker shows beside the category.
    QStringList shownAccounts(TfmAccSearch& picker)
    {
        QStringList numbers;
        QAbstractItemModel* model = picker.DBGrid2->model();
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->index(row, 0).data().toString();
        return numbers;
    }
    int pick(const std::function<void(TfmAccSearch&)>& work)
    {
        whenModal<TfmAccSearch>([work](TfmAccSearch& picker) { work(picker); });
        return ::AccSearch().Select(*book.report().cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION"));
    }

    ShellBook book;
    qint64 cashRiyadh = 0, cashJeddah = 0, travel = 0;
};
}

// The key box finds a category by its number, the description box by the
// first letters of its description in any case, and the accounts beside it
// are that category's only; a category without accounts shows none.
TEST_F(AccountPicker, TheAccountsShownAreTheCategorysOwn)
{
    const struct {
        const char* key;
        const char* title;
        int category;
        int accounts;
    } cases[] = {
        {"1100", nullptr, 1100, 2}, {"4210", nullptr, 4210, 1}, {"1200", nullptr, 1200, 0},
        {nullptr, "TRA", 4210, 1},  {nullptr, "petty", 1200, 0}, {nullptr, "cash", 1100, 2},
    };
    for (const auto& c : cases) {
        int category = 0;
        QStringList shown;
        EXPECT_EQ(pick([&](TfmAccSearch& picker) {
                      if (c.key)
                          picker.edKey->setText(QString::fromLatin1(c.key));
                      else
                          picker.edTitle->setText(QString::fromLatin1(c.title));
                      category = picker.shownRows()->field(0).asInteger();
                      shown = shownAccounts(picker);
                      picker.reject();
                  }),
                  2);
        EXPECT_EQ(category, c.category) << (c.key ? c.key : c.title);
        EXPECT_EQ(shown.size(), c.accounts) << (c.key ? c.key : c.title);
        for (const QString& number : shown)
            EXPECT_TRUE(number.startsWith(QString::number(c.category))) << number.toStdString();
    }
    EXPECT_FALSE(accounts().filtered()) << "the account list is whole again between uses";
}

// OK gives the category and the account chosen beside it (0 for a category
// without accounts); Cancel keeps the last keys; a double click is OK.
TEST_F(AccountPicker, OkGivesTheKeysAndCancelKeepsTheLastOnes)
{
    TfmAccSearch& picker = ::AccSearch();
    ASSERT_EQ(pick([&](TfmAccSearch& p) {
                  p.edKey->setText(QStringLiteral("1100"));
                  EXPECT_TRUE(accounts().locate(QStringLiteral("ID"), cashJeddah)) << shownAccounts(p).join(u',').toStdString();
                  p.accept();
              }),
              1);
    EXPECT_EQ(picker.key32, 1100);
    EXPECT_EQ(picker.key64, cashJeddah);

    ASSERT_EQ(pick([&](TfmAccSearch& p) {
                  p.edKey->setText(QStringLiteral("4210"));
                  p.reject();
              }),
              2);
    EXPECT_EQ(picker.key32, 1100);
    EXPECT_EQ(picker.key64, cashJeddah);

    ASSERT_EQ(pick([&](TfmAccSearch& p) {
                  p.edKey->setText(QStringLiteral("1200"));
                  p.DBGrid2->onDblClick(*p.DBGrid2);
              }),
              1);
    EXPECT_EQ(picker.key32, 1200);
    EXPECT_EQ(picker.key64, 0);
    EXPECT_FALSE(accounts().filtered());
    EXPECT_EQ(accounts().recordCount(), 3);
}

// The account dialog's picker sets the account's category; its "Create
// Financial catagory" makes a category that the account then takes, and a
// cancelled one leaves the account as it was.
TEST_F(AccountPicker, TheAccountDialogPicksOrCreatesItsCategory)
{
    ClientDataSet& rows = *book.dm().cdsAccounts;
    ASSERT_TRUE(rows.locate(QStringLiteral("ACCOUNT_ID"), travel));
    TfmAccountDetail dialog;
    dialog.show();
    ASSERT_TRUE(dialog.btnPickCategory->isEnabled());
    whenModal<TfmAccSearch>([](TfmAccSearch& picker) {
        picker.edKey->setText(QStringLiteral("1200"));
        picker.accept();
    });
    dialog.btnPickCategory->click();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 1200);

    whenModal<TfmFinanceDetail>([](TfmFinanceDetail& category) { category.reject(); });
    dialog.btnNewCategory->click();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 1200);
    EXPECT_EQ(book.dm().cdsFinancial->changeCount(), 0);

    whenModal<TfmFinanceDetail>([](TfmFinanceDetail& category) {
        ClientDataSet& categories = category.Panel->rows();
        categories.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(4300);
        categories.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Fuel"));
        categories.fieldByName(QStringLiteral("CLASS")).setAsInteger(4);
        categories.fieldByName(QStringLiteral("NORMAL")).setAsInteger(1);
        category.Panel->btnUpdate->click();
    });
    dialog.btnNewCategory->click();
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM FINANCIAL WHERE FINANCIAL_ID = 4300")).toString(),
              QStringLiteral("Fuel"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 4300);
    dialog.Panel->btnUpdate->click();
    EXPECT_EQ(book.value(QStringLiteral("SELECT FINANCIAL_ID FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(travel)).toInt(), 4300);
}
