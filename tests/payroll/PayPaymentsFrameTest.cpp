// The payment processing frame, offscreen, on the sample company in
// Arabic: the sample period run and posted, Generate Checks, the lists and
// checks shown right to left, Post.

#include "foundation/ApplicData.h"
#include "hr/ExtraDm.h"
#include "payroll/PayPayments.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "payroll/ui/PayPaymentsFrame.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sample book with the payroll module, its open period paid and posted
// by the program's runs.
class PaymentSample {
public:
    explicit PaymentSample(const char* image) : book(QString::fromLatin1(image))
    {
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        RecordingSink sink;
        ScopedDialogScript none;
        ProcessSalaries(1, sink);
        PostAndClosePeriod(1, sink);
    }
    ~PaymentSample()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
    }
    QVariant value(const char* sql) { return book.value(QString::fromLatin1(sql)); }

    SampleBook book;
    std::unique_ptr<TdmExtra> extra;
};

} // namespace

// The seed's banks and fund carry the sample period's payments: the fund's
// check and list of both shares, the bank's list of the banked employees,
// the store keeper's cash list.
TEST(SamplePayPayments, TheSamplePeriodPaysIntoTheBankTheFundAndCash)
{
    PaymentSample sample("ENGLISH_DB.FDB");
    ASSERT_EQ(sample.value("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1").toInt(), 3);
    ScopedDialogScript none;
    std::optional<PaymentGeneration> result;
    ASSERT_NO_THROW(result = GeneratePayments(1, [] { return true; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE BENEFICIARY_ID = 1").toInt(), 1);
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE BENEFICIARY_ID = 1 AND BANK_ID = 2").toInt(), 1);
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE BENEFICIARY_ID IS NULL AND BANK_ID = 1").toInt(), 1);
    EXPECT_GT(sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE EMPLOYEE_PAYMENT = 1").toInt(), 0);
    ASSERT_NO_THROW(PostPayments(1));
    EXPECT_EQ(sample.value("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1").toInt(), 5);
}

TEST(PayPaymentsFrame, GeneratesAndPostsTheSamplePeriodInArabic)
{
    PaymentSample sample("ARABIC_DB.FDB");
    FoundationTestHome& home = sample.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });

    auto frame = std::make_unique<TfrPayPayments>(nullptr);
    frame->resize(1000, 640);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->btnGenerate->text(), QStringLiteral("إنشاء الشيكات"));
    ClientDataSet& periods = frame->DataSet();
    ASSERT_TRUE(periods.locate(QStringLiteral("PERIOD_ID"), 1));
    ASSERT_TRUE(frame->btnGenerate->isEnabled());
    EXPECT_FALSE(frame->btnPost->isEnabled());

    QTest::mouseClick(frame->btnGenerate, Qt::LeftButton);
    EXPECT_TRUE(frame->btnPost->isEnabled());
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = 1").toInt(), 3);

    // The lists beside the period; a double click shows a list's text.
    frame->PageControl1->setCurrentWidget(frame->tsEdit);
    EXPECT_EQ(frame->DBGrid4->layoutDirection(), Qt::RightToLeft);
    ClientDataSet& lists = *dmExtra->cdsWageLists;
    EXPECT_EQ(lists.recordCount(), 3);
    ASSERT_TRUE(lists.locate(QStringLiteral("BENEFICIARY_ID"), 1));
    QTest::mouseDClick(frame->DBGrid4->viewport(), Qt::LeftButton, {}, frame->DBGrid4->visualRect(frame->DBGrid4->currentIndex()).center());
    EXPECT_TRUE(frame->Memo1->toPlainText().startsWith(QStringLiteral("Employee\t-IBAN/BENEF. NO-\tAmount")))
        << frame->Memo1->toPlainText().toStdString();

    // The employee checks, then the fund's.
    frame->PageControl1->setCurrentWidget(frame->tsEmpChecks);
    EXPECT_EQ(dmExtra->cdsPayChecks->recordCount(),
              sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1 AND EMPLOYEE_PAYMENT = 1").toInt());
    frame->PageControl1->setCurrentWidget(frame->tsBenefChecks);
    EXPECT_EQ(dmExtra->cdsPayChecks->recordCount(), 1);
    EXPECT_EQ(frame->DBGrid2->layoutDirection(), Qt::RightToLeft);

    ScopedDialogScript script({{DialogKind::Message, {}},
                               {DialogKind::YesNoCancel, QStringLiteral("ستُعالج"), DialogAnswer::Yes}});
    QTest::mouseClick(frame->btnPost, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(sample.value("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1").toInt(), 5);
    EXPECT_EQ(sample.value("SELECT LIST(DISTINCT CHECK_STATUS) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1").toString(),
              QStringLiteral("1"));
    EXPECT_FALSE(frame->btnPost->isEnabled());
}
