// The loans and service periods frames, offscreen, on the Arabic sample
// company in Arabic: the seeded housing advance approved by Khalid, an
// out-of-policy loan asking its instalments, the seeded service document
// posted unpaid and then set as paid from a bank.

#include "hr/ExtraDm.h"
#include "payroll/ui/EmpLoanRequestFrame.h"
#include "payroll/ui/EmpServicePeriodsFrame.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The Arabic sample in Arabic, Khalid logged in, with the payroll module.
class RequestFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        home().startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        frame.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
        home().endTranslation();
    }
    FoundationTestHome& home() { return book.fixture.home().home; }
    template <class Frame>
    Frame* open()
    {
        auto* made = new Frame(nullptr);
        frame.reset(made);
        made->resize(1100, 720);
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made));
        return made;
    }
    // The employee's row in the frame's employee list, as a click picks it;
    // the frame follows once the events have run.
    void pickEmployee(int employee)
    {
        ASSERT_TRUE(dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), employee));
        QApplication::processEvents();
    }
    void type(const char* edit, const char* text)
    {
        auto* box = frame->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(box, nullptr) << edit;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    QVariant value(const char* sql) { return book.value(QString::fromLatin1(sql)); }

    SampleBook book{QStringLiteral("ARABIC_DB.FDB")};
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<QWidget> frame;
};

} // namespace

// Omar's housing advance names Khalid: the box opens for him, the approval
// asks its question, writes the deduction head for the loan and the
// payment voucher, and the loan shows approved and read-only.
TEST_F(RequestFrames, TheSeededHousingAdvanceIsApprovedWithItsHeadAndVoucher)
{
    auto* loans = open<TfrEmpLoanRequest>();
    EXPECT_EQ(loans->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(loans->rgAdvanceType->title(), QStringLiteral("نوع السلفة"));
    pickEmployee(3);
    ASSERT_TRUE(loans->DataSet().locate(QStringLiteral("LOAN_ID"), 1));
    loans->PageControl1->setCurrentWidget(loans->tsEdit);
    ASSERT_TRUE(loans->cbApproved->isEnabled());
    EXPECT_TRUE(loans->cmbPaidUsing->isVisible());

    ScopedDialogScript answers({DialogStep(DialogKind::YesNo, {}, DialogAnswer::Yes), DialogStep(DialogKind::Message, {})});
    loans->cbApproved->setFocus();
    QTest::keyClick(loans->cbApproved, Qt::Key_Space);
    ASSERT_TRUE(loans->cbApproved->isChecked());
    ASSERT_TRUE(loans->btnUpdate->isEnabled());
    QTest::mouseClick(loans->btnUpdate, Qt::LeftButton);
    EXPECT_EQ(value("SELECT APPROVED || '/' || ENTERED_BY || '/' || TOTAL_AMOUNT || '/' || DEDUCTION FROM PA_EMP_LOANS"
                    " WHERE LOAN_ID = 1").toString(),
              QStringLiteral("1/1/6750.0000/562.5000"));
    EXPECT_EQ(value("SELECT AMOUNT_SOURCE || '/' || AMOUNT || '/' || LOAN_ID FROM PA_EMP_SALARY_HEADS"
                    " WHERE EMPLOYEE_ID = 3 AND HEAD_ID = 5").toString(),
              QStringLiteral("1/562.5000/1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOURNAL_VOUCHERS V JOIN RECORDS_RELEATED_TO_ME R ON R.RELEATED_REC = V.VOUCHER_ID"
                    " AND R.RELEATED_TBL = 25 JOIN PA_EMP_LOANS L ON L.RELEATED_REC_REF = R.ENTRY_ID"
                    " WHERE L.LOAN_ID = 1 AND V.SUB_LEDGER = 806").toInt(),
              1);
    EXPECT_TRUE(loans->DataSet().readOnly());
    EXPECT_FALSE(loans->cbApproved->isEnabled());
    EXPECT_FALSE(loans->cmbPaidUsing->isVisible());
}

// An out-of-policy loan of 1,000 with 300 a month asks its instalments:
// 4 saves 250 a month; an empty answer saves nothing and says why.
TEST_F(RequestFrames, AnOutOfPolicyLoanAsksItsInstalments)
{
    const struct {
        const char* answer;
        const char* stored;
    } cases[] = {{"", "-"}, {"4", "1000.0000/250.0000"}};
    auto* loans = open<TfrEmpLoanRequest>();
    pickEmployee(3);
    for (const auto& c : cases) {
        QList<DialogStep> steps{DialogStep(DialogKind::Input, {}, DialogAnswer::Ok, QString::fromLatin1(c.answer))};
        if (!*c.answer)
            steps << DialogStep(DialogKind::Error, QStringLiteral("عدد أقساط السلفة مطلوب")) << DialogStep(DialogKind::Message, {});
        ScopedDialogScript answers(steps);
        loans->PageControl1->setCurrentWidget(loans->tsBrowse);
        QTest::mouseClick(loans->btnNew, Qt::LeftButton);
        auto* outOfPolicy = loans->rgAdvanceType->findChildren<QRadioButton*>().value(3);
        ASSERT_NE(outOfPolicy, nullptr);
        ASSERT_EQ(loans->PageControl1->currentWidget(), loans->tsEdit);
        ASSERT_TRUE(outOfPolicy->isVisible());
        outOfPolicy->setFocus();
        QTest::keyClick(outOfPolicy, Qt::Key_Space);
        EXPECT_TRUE(loans->pnlDetails->isVisible());
        type("edLoanAmount", "1000");
        type("edDeduction", "300");
        QTest::mouseClick(loans->btnUpdate, Qt::LeftButton);
        const QVariant stored = value("SELECT TOTAL_AMOUNT || '/' || DEDUCTION FROM PA_EMP_LOANS WHERE LOAN_TYPE = 3");
        EXPECT_EQ(stored.isNull() ? QStringLiteral("-") : stored.toString(), QString::fromLatin1(c.stored)) << c.answer;
        // The refused loan is dropped before the next.
        if (loans->btnCancel->isEnabled())
            QTest::mouseClick(loans->btnCancel, Qt::LeftButton);
    }
}

// Layla's approved document posted unpaid with "Cash": the ticket and the
// other amount become payable; "Set as paid" with the bank pays them, both
// vouchers in the document's link group, and nothing is left to post.
TEST_F(RequestFrames, TheSeededServiceDocumentIsPostedThenSetAsPaid)
{
    auto* periods = open<TfrEmpServicePeriods>();
    EXPECT_EQ(periods->layoutDirection(), Qt::RightToLeft);
    // Khalid, shown first, has no document: nothing to pay shows.
    periods->PageControl1->setCurrentWidget(periods->tsEdit);
    EXPECT_FALSE(periods->pnlApproved->isVisible());
    pickEmployee(4);
    EXPECT_EQ(periods->DataSet().fieldByName(QStringLiteral("PERIOD_ID")).asLargeInt(), 1);
    EXPECT_TRUE(periods->cbApproved->isChecked());
    ASSERT_TRUE(periods->pnlApproved->isVisible());
    EXPECT_EQ(periods->btnPost->text().remove(u'&'), QStringLiteral("ترحيل"));
    ScopedDialogScript none;
    QTest::mouseClick(periods->btnPost, Qt::LeftButton);
    EXPECT_EQ(value("SELECT POSTED || '/' || PAID FROM PA_SERVICE_PERIODS WHERE PERIOD_ID = 1").toString(), QStringLiteral("1/0"));
    EXPECT_EQ(periods->btnPost->text(), QStringLiteral("تحديد كمدفوع"));
    periods->cmbPaidUsing->setCurrentIndex(1);
    QTest::mouseClick(periods->btnPost, Qt::LeftButton);
    EXPECT_EQ(value("SELECT POSTED || '/' || PAID FROM PA_SERVICE_PERIODS WHERE PERIOD_ID = 1").toString(), QStringLiteral("1/1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN PA_SERVICE_PERIODS P ON P.RELEATED_REC_REF = R.ENTRY_ID"
                    " AND R.I_AM_TBL = 219 JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = R.RELEATED_REC"
                    " WHERE P.PERIOD_ID = 1 AND R.RELEATED_TBL = 25 AND V.SUB_LEDGER = 809").toInt(),
              2);
    EXPECT_FALSE(periods->btnPost->isVisible());
}
