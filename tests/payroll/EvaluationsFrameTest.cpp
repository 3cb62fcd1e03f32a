// The merits and evaluations frame, offscreen, in Arabic, on a fresh book:
// a band added on the merit page, then an employee rated and his proposed
// pay shown and saved, driven as the user does.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/EvaluationsFrame.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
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
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Sara (1) is salaried at 4,000 in grade 1 "Staff" (3,000 to 9,000 a
// month); Sara is logged in.
class EvaluationsFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX)"
                                           " VALUES (1, 'Staff', 3000, 9000)"));
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 4000, GRADE_ID = 1"
                                           " WHERE EMPLOYEE_ID = 1"));
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }
    QVariant value(const QString& sql) { return readValue(book.conn(), sql); }
    void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The employee's row of the lookup's list, picked as the user does.
    static void pickEmployee(DBLookupComboBox* box, int employee)
    {
        ClientDataSet& rows = *box->listSource()->dataSet();
        int row = -1;
        for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
            if (rows.valueAt(recNo, rows.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt() == employee)
                row = recNo - 1;
        ASSERT_GE(row, 0);
        box->showPopup();
        box->view()->setCurrentIndex(box->view()->model()->index(row, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
};
}

// A band of 3,000 to 5,000 with code 3 at 5 % added for "Staff"; Sara rated
// with code 3 is proposed 4,200, saved without an approver: her pay stays.
TEST_F(EvaluationsFrame, ABandIsAddedAndAnEmployeeRatedInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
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
    EXPECT_EQ(merits.dbluGrades->currentText(), QStringLiteral("Staff"));
    click(merits.btnNew);
    QTest::keyClicks(merits.edtLowerLimit, QStringLiteral("3000"));
    QTest::keyClicks(merits.edtUpperLimit, QStringLiteral("5000"));
    QTest::keyClicks(merits.edtRates[2], QStringLiteral("5"));
    click(merits.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT GRADE_ID || '/' || LOWER_LIMIT || '/' || UPPER_LIMIT || '/' || CAST(CASE3_RATE AS INTEGER)"
                                   " FROM PA_MERITES"))
                  .toString(),
              QStringLiteral("1/3000.0000/5000.0000/5"));

    frame.PageControl1->setCurrentIndex(1);
    TfrEmpIncreases& evaluations = *frame.frEvaluations;
    click(evaluations.btnNew);
    pickEmployee(evaluations.dbluSelectedEmp, 1);
    pickCode(evaluations.DBLookupComboBox10, 3);
    EXPECT_EQ(moneyOf(evaluations.edtSalary->field()->value()), Money::fromInt(4000));
    EXPECT_EQ(moneyOf(evaluations.edtNewSalary->field()->value()), Money::fromInt(4200));
    EXPECT_TRUE(evaluations.edtNewSalary->text().contains(QStringLiteral("4"))) << evaluations.edtNewSalary->text().toStdString();
    click(evaluations.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT EMPLOYEE_ID || '/' || EVALUATION_1TO5 || '/' || SALARY || '/' || NEW_SALARY || '/'"
                                   " || ENTERED_BY FROM PA_EMP_INCREASES"))
                  .toString(),
              QStringLiteral("1/3/4000.0000/4200.0000/1"));
    EXPECT_EQ(value(QStringLiteral("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).value<Money>(), Money::fromInt(4000));
    EXPECT_FALSE(evaluations.btnUpdate->isEnabled());
    none->verifyFinished();
}
