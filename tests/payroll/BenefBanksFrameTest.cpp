// The payee banks and beneficiaries frame, offscreen, on the sample
// company: a new bank and a beneficiary at it saved through the frame, the
// beneficiaries and the employees of the selected bank.

#include "hr/ExtraDm.h"
#include "payroll/ui/BenefBanksFrame.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class BenefBanks : public ::testing::Test {
protected:
    void SetUp() override
    {
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        frame = std::make_unique<TfrBenefBanks>(nullptr);
        frame->resize(1000, 640);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
    }
    void type(const char* edit, const char* text)
    {
        auto* box = frame->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(box, nullptr) << edit;
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    ClientDataSet& banks() { return *dmExtra->cdsBeneficerBanks; }
    ClientDataSet& beneficiaries() { return *dmExtra->cdsBeneficiaries; }

    SampleBook book{QStringLiteral("ENGLISH_DB.FDB")};
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfrBenefBanks> frame;
};

} // namespace

// The seed's second bank holds the social insurance fund; the first the
// banked employees and no beneficiary.
TEST_F(BenefBanks, ShowsTheBeneficiariesAndEmployeesOfTheSelectedBank)
{
    ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 2));
    EXPECT_EQ(beneficiaries().recordCount(), 1);
    ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 1));
    EXPECT_EQ(beneficiaries().recordCount(), 0);
    frame->PageControl1->setCurrentWidget(frame->tsEmployees);
    const int banked = book.value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE BANK_ID = 1 AND TERMINATED = 0")).toInt();
    EXPECT_GT(banked, 0);
    EXPECT_EQ(dmMis->cdsEmployees->recordCount(), banked);
    // The bank no employee uses shows none.
    ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), 2));
    EXPECT_EQ(dmMis->cdsEmployees->recordCount(), 0);
}

// New on the bank list, then New on the beneficiary list: both saved by
// Update, each in its lookup list, the beneficiary under the new bank.
TEST_F(BenefBanks, ANewBankAndABeneficiaryAtItAreSavedInTurn)
{
    QTest::mouseClick(frame->btnNew, Qt::LeftButton);
    ASSERT_EQ(frame->PageControl1->currentWidget(), frame->tsEdit);
    EXPECT_EQ(beneficiaries().recordCount(), 0);
    type("edtBankName", "Harbour Bank");
    type("edtBankCITY", "Dammam");
    QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
    const QVariant bank = book.value(QStringLiteral("SELECT BANK_ID FROM BENEFICIARY_BANKS WHERE NAME = 'Harbour Bank'"));
    ASSERT_FALSE(bank.isNull());
    EXPECT_TRUE(dmReport->cdsBenfBankLu->locate(QStringLiteral("BANK_ID"), bank));

    frame->PageControl1->setCurrentWidget(frame->tsBrowse);
    ASSERT_TRUE(banks().locate(QStringLiteral("BANK_ID"), bank));
    frame->dbgBenef->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(frame->BankIsSelected);
    QTest::mouseClick(frame->btnNew, Qt::LeftButton);
    ASSERT_EQ(frame->PageControl1->currentWidget(), frame->tsEditBenef);
    type("edtBenefName", "Pension Fund");
    type("edtIban", "SA-PF-77");
    QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
    EXPECT_EQ(book.value(QStringLiteral("SELECT BANK_ID FROM BENEFICIAIES WHERE NAME = 'Pension Fund' AND IBAN_NO = 'SA-PF-77'")),
              bank);
    EXPECT_FALSE(frame->btnUpdate->isEnabled());
    EXPECT_EQ(beneficiaries().recordCount(), 1);
}

// The beneficiary grid names the currency and the contact method, in the
// book's language: the sample fund pays in Saudi riyals and is reached by
// e-mail.
TEST(BenefBanksGrid, ShowsTheCurrencyAndContactMethodByName)
{
    struct Case {
        const char* image;
        bool arabic;
        const char* currency;
        const char* method;
    };
    for (const Case& each : {Case{"ENGLISH_DB.FDB", false, "Saudi Riyal", "E-Mail"},
                             Case{"ARABIC_DB.FDB", true, "ريال سعودي", "إيميل"}}) {
        SampleBook book{QString::fromLatin1(each.image)};
        FoundationTestHome& home = book.fixture.home().home;
        if (each.arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        const auto english = qScopeGuard([&] { home.endTranslation(); });
        if (each.arabic)
            dmReport->LoadArbSetUpData();
        TdmExtra extra;
        dmExtra = &extra;
        const auto gone = qScopeGuard([] { dmExtra = nullptr; });
        extra.DataModuleCreate();
        auto frame = std::make_unique<TfrBenefBanks>(nullptr);
        ASSERT_TRUE(extra.cdsBeneficerBanks->locate(QStringLiteral("BANK_ID"), 2));
        const QAbstractItemModel* grid = frame->dbgBenef->tableModel();
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->data(grid->index(0, column)).toString();
        EXPECT_TRUE(cells.contains(QString::fromUtf8(each.currency))) << cells.join(u'|').toStdString();
        EXPECT_TRUE(cells.contains(QString::fromUtf8(each.method))) << cells.join(u'|').toStdString();
        frame.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
