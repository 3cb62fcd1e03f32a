// The general-ledger report frames offscreen: printed to PDF through the
// report window's answers, in Arabic with the Arabic definitions, and the
// report kind each frame sets for itself.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/ui/GlReportFrames.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class GlReportFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
        for (const char* family : {"ENG_GENERAL_LEDGER.orpt", "ARB_GENERAL_LEDGER.orpt"})
            QFile::copy(sources.filePath(QString::fromLatin1(family)), ApplicData::ReportsFolder() + QString::fromLatin1(family));
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        Globals::PrefRec.Acc.ActivePostingPeriod = 0;
        OpenReportFamily = -1;
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4100, QStringLiteral("Rent"), 4);
        cash = book.addAccount(1100, 1);
        rent = book.addAccount(4100, 1);
        book.addCalendarYear(year);
        book.createLedger();
        prints.folder = book.fixture.home().home.path(QStringLiteral("prints"));
        QDir().mkpath(prints.folder);
        ReportSystem::setInteraction(std::make_unique<Forward>(prints));
    }
    void TearDown() override { ReportSystem::setInteraction(nullptr); }

    // A voucher of this month with its items, as the book holds it; its
    // balance cells follow the items.
    void voucher(const char* description, const char* amount)
    {
        const QDate today = QDate::currentDate();
        const QDate period(today.year(), today.month(), today.daysInMonth());
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON,"
                                           " DESCRIPTION, LEDGER_ID, SUB_LEDGER, BRANCH_ID, POSTED)"
                                           " VALUES (701, :P, :Y, :P, :D, 1, 101, 1, 0)"),
                            {{QStringLiteral("P"), period},
                             {QStringLiteral("Y"), dmMain->GetCurFiscalYear()},
                             {QStringLiteral("D"), QString::fromLatin1(description)}});
        for (const auto& [item, account, sign] : {std::tuple{1, rent, ""}, std::tuple{2, cash, "-"}})
            book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                               " VALUES (701, %1, %2, %3%4)")
                                    .arg(item)
                                    .arg(account)
                                    .arg(QString::fromLatin1(sign), QString::fromLatin1(amount)));
    }

    QString printedText(int n)
    {
        return plainText(pdfText(prints.folder + QStringLiteral("/print-%1.pdf").arg(n))).simplified();
    }

    ShellBook book;
    int year = QDate::currentDate().year();
    qint64 cash = 0, rent = 0;
    // The report window's answers: the next PDF file of the folder.
    ToPdfFiles prints;
    struct Forward : ReportInteraction {
        explicit Forward(ToPdfFiles& to) : to(to) {}
        bool askSetup(ReportSetup& setup, const ReportSystem& system) override { return to.askSetup(setup, system); }
        bool showStatus(const QString& text, const ReportSystem& system) override { return to.showStatus(text, system); }
        ToPdfFiles& to;
    };
};
}

// In Arabic the account balance frame is right to left and prints the
// Arabic definition with the company's Arabic name.
TEST_F(GlReportFrames, TheAccountBalancePrintsInArabicToPdf)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    book.setCompany(QStringLiteral("NAME"), QStringLiteral("شركة النخيل للتجارة"));
    voucher("Office rent", "2500");
    SetGlReportKind(0);

    TfrRepAccountDetail frame(nullptr);
    frame.show();
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame.cbOneBranch->text(), QStringLiteral("فرع واحد"));
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    ASSERT_EQ(prints.files.size(), 1);
    const QString text = printedText(1).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(QStringLiteral("شركة النخيل للتجارة"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("كشف أرصدة الحسابات")));
    EXPECT_TRUE(text.contains(QStringLiteral("2,500.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("تقرير موحد"))) << text.toStdString();
    EXPECT_EQ(ReportWindow.GlReportKind, 1);
}

// A frame sets the kind of its own report: the trial balance after the
// journals' kind prints balances, not opening balances.
TEST_F(GlReportFrames, TheTrialBalanceSetsItsOwnKind)
{
    voucher("Office rent", "2500");
    SetGlReportKind(1);
    TfrRepTrailBalDetail frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    ASSERT_EQ(prints.files.size(), 1);
    const QString text = printedText(1);
    EXPECT_TRUE(text.contains(QStringLiteral("Rent 2,500.00 2,500.00"))) << text.toStdString();
    EXPECT_EQ(ReportWindow.GlReportKind, 2);
}

// The account number field starts empty, and left empty it says nothing;
// it takes whole numbers only: anything else is told and leaves the chosen
// account.
TEST_F(GlReportFrames, TheAccountNumberFieldTakesWholeNumbers)
{
    TfrRepAccTranslDetail frame(nullptr);
    frame.show();
    EXPECT_TRUE(frame.Edit1->text().isEmpty()) << frame.Edit1->text().toStdString();
    {
        ScopedDialogScript none;
        QTest::keyClick(frame.Edit1, Qt::Key_Return);
        none->verifyFinished();
    }
    QTest::keyClicks(frame.Edit1, QStringLiteral("Rent"));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("'Rent' is not a valid integer value")}});
    QTest::keyClick(frame.Edit1, Qt::Key_Return);
    script->verifyFinished();
    frame.Edit1->clear();
    QTest::keyClicks(frame.Edit1, QString::number(rent));
    QTest::keyClick(frame.Edit1, Qt::Key_Return);
    EXPECT_EQ(dmReport->cdsDbLuCom->fieldByName(QStringLiteral("Key21")).asLargeInt(), rent);
}

// The posting period preference counts as the ledger reads it: a stored
// value that is no period's day leaves the period of today.
TEST_F(GlReportFrames, APostingPeriodPreferenceOfNoPeriodLeavesTodaysPeriod)
{
    const QDate today = QDate::currentDate();
    const QDate thisPeriod(today.year(), today.month(), today.daysInMonth());
    for (const int preference : {0, 6}) {
        Globals::PrefRec.Acc.ActivePostingPeriod = preference;
        TfrRepAccountDetail frame(nullptr);
        EXPECT_EQ(dmReport->cdsDbLuCom->fieldByName(QStringLiteral("Key10")).asDate(), thisPeriod) << preference;
        EXPECT_EQ(dmReport->cdsDbLuCom->fieldByName(QStringLiteral("Key11")).asDate(), thisPeriod) << preference;
    }
    Globals::PrefRec.Acc.ActivePostingPeriod = 0;
}
