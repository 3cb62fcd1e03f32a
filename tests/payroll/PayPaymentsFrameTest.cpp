// The payment processing frame, offscreen, on the sample company in
// Arabic: the sample period run and posted, Generate Checks, the lists and
// checks shown right to left, Post.

#include "foundation/ApplicData.h"
#include "hr/ExtraDm.h"
#include "payroll/PayPayments.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "payroll/ui/PayPaymentsFrame.h"
#include "payroll/ui/PayChecksFrame.h"
#include "payroll/ui/PayDetailsFrame.h"
#include "reports/EmpSalaryListPrint.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "foundation/ArabicLingualAmount.h"
#include "foundation/Globals.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextDocument>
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
        // The paying bank, as the user picks it on the edit page.
        book.conn().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET BANK_ID = 1 WHERE PERIOD_ID = 1"));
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

// Money as the payroll screens show it: two decimals, the thousands grouped.
QString twoDecimals(const QVariant& value)
{
    return FieldValue::figureText(FieldValue::toMoney(value, QString()));
}

// The chooser's period picked as the user does: the list opened, its row
// reached and Enter pressed.
void pickPeriod(QComboBox* chooser, qint64 period)
{
    const int row = chooser->findData(period);
    ASSERT_GE(row, 0) << period;
    chooser->showPopup();
    QAbstractItemView* list = chooser->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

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
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE BENEFICIARY_ID = 1 AND PERIOD_ID = 1").toInt(), 1);
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE BENEFICIARY_ID = 1 AND BANK_ID = 2 AND PERIOD_ID = 1").toInt(), 1);
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE BENEFICIARY_ID IS NULL AND BANK_ID = 1 AND PERIOD_ID = 1").toInt(), 1);
    EXPECT_GT(sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE EMPLOYEE_PAYMENT = 1 AND PERIOD_ID = 1").toInt(), 0);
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
    // The bank's file reads left to right; the year is a year, not the
    // day number FISCAL_YEAR holds.
    EXPECT_EQ(frame->Memo1->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    EXPECT_EQ(frame->edtFiscalYear->text(),
              QString::number(sample.value("SELECT EXTRACT(YEAR FROM DATEADD(FISCAL_YEAR DAY TO DATE '1899-12-30'))"
                                           " FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1").toInt()));

    // The employee checks, then the fund's.
    frame->PageControl1->setCurrentWidget(frame->tsEmpChecks);
    EXPECT_EQ(dmExtra->cdsPayChecks->recordCount(),
              sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1 AND EMPLOYEE_PAYMENT = 1").toInt());
    frame->PageControl1->setCurrentWidget(frame->tsBenefChecks);
    EXPECT_EQ(dmExtra->cdsPayChecks->recordCount(), 1);
    EXPECT_EQ(frame->DBGrid2->layoutDirection(), Qt::RightToLeft);

    ScopedDialogScript script({{DialogKind::Message, {}},
                               {DialogKind::YesNoCancel, QStringLiteral("فترة الرواتب المختارة"), DialogAnswer::Yes}});
    QTest::mouseClick(frame->btnPost, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(sample.value("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1").toInt(), 5);
    EXPECT_EQ(sample.value("SELECT LIST(DISTINCT CHECK_STATUS) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1").toString(),
              QStringLiteral("1"));
    EXPECT_FALSE(frame->btnPost->isEnabled());
}

// "Payment branch" is the manager's (level 4, the sample has two branches):
// the other branch chosen lists its periods, his own again lists his
// (the sample period among them); a chief accountant of level 3 has no
// chooser.
TEST(PayPaymentsFrame, OnlyALevelFourUserChoosesThePaymentBranch)
{
    for (const int employee : {1, 2}) {
        SampleBook book(QStringLiteral("ENGLISH_DB.FDB"), employee);
        TdmExtra extra;
        dmExtra = &extra;
        const auto gone = qScopeGuard([] { dmExtra = nullptr; });
        extra.DataModuleCreate();
        auto frame = std::make_unique<TfrPayPayments>(nullptr);
        frame->resize(1000, 640);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QComboBox* branches = frame->dbluBranchSel;
        EXPECT_EQ(branches->isVisible(), employee == 1) << employee;
        const auto periodsOf = [&book](int branch) {
            return book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS WHERE BRANCH_ID = %1").arg(branch)).toInt();
        };
        EXPECT_EQ(frame->DataSet().recordCount(), periodsOf(0));
        // The period's branch by its name.
        auto* branch = frame->findChild<QComboBox*>(QStringLiteral("dbluBranch"));
        ASSERT_NE(branch, nullptr);
        EXPECT_EQ(branch->currentText(), book.value(QStringLiteral("SELECT NAME FROM BRANCHES WHERE BRANCH_ID = 0")).toString());
        if (employee == 1) {
            ASSERT_EQ(branches->count(), 2);
            const int own = branches->currentIndex();
            branches->setFocus();
            QTest::keyClick(branches, own == 0 ? Qt::Key_Down : Qt::Key_Up);
            EXPECT_NE(branches->currentIndex(), own);
            EXPECT_EQ(frame->DataSet().recordCount(), periodsOf(1));
            EXPECT_FALSE(frame->DataSet().locate(QStringLiteral("PERIOD_ID"), 1));
            QTest::keyClick(branches, own == 0 ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_EQ(frame->DataSet().recordCount(), periodsOf(0));
            EXPECT_TRUE(frame->DataSet().locate(QStringLiteral("PERIOD_ID"), 1));
        }
        frame.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Then the pay checks frame, in Arabic: the posted period's employee checks
// listed right to left; one check printed to a PDF file with its number
// from the paying bank, its amount in Arabic words read back with
// pdftotext; the check marked printed and a second print of it refused.
TEST(PayChecksFrame, OneCheckOfThePostedSamplePeriodPrintsInArabicWords)
{
    PaymentSample sample("ARABIC_DB.FDB");
    FoundationTestHome& home = sample.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ASSERT_TRUE(GeneratePayments(1, [] { return true; }).has_value());
    ASSERT_NO_THROW(PostPayments(1));
    Globals::PrefRec.App.ReportingLangIsArabic = true;
    const auto reportLanguage = qScopeGuard([] { Globals::PrefRec.App.ReportingLangIsArabic = false; });

    auto frame = std::make_unique<TfrPayChecks>(nullptr);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->BtnPrintOne->text(), QStringLiteral("طباعة شيك واحد"));
    ASSERT_EQ(frame->CurrentPeriod(), 1);
    // The period's last day in the program's date format, as the other lists show days.
    EXPECT_EQ(frame->cbPeriod->currentText(),
              QStringLiteral("1  ")
                  + FieldValue::format(sample.value("SELECT PERIOD FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1"), FieldType::Date,
                                       Globals::ShortDateFormat));
    const int checks = sample.value("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1 AND EMPLOYEE_PAYMENT = 1").toInt();
    ASSERT_EQ(frame->DBGrid1->rowCount(), checks);
    EXPECT_EQ(frame->DBGrid4->rowCount(), 3);
    const qint64 check = frame->DBGrid1->item(0, 0)->text().toLongLong();

    QTest::mouseClick(frame->cbCheckNo, Qt::LeftButton, {}, QPoint(frame->cbCheckNo->width() - 8, frame->cbCheckNo->height() / 2));
    ASSERT_TRUE(frame->cbCheckNo->isChecked());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("check.pdf"));
    {
        ScopedDialogScript none;
        frame->BtnPrintClick(true, pdf);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString read = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    const QVariant amount = sample.book.value(QStringLiteral("SELECT AMOUNT FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = :ID"),
                                              {{QStringLiteral("ID"), check}});
    TArabicLingualAmount words;
    words.Currency().SetCountry(TCountry(sample.value("SELECT COALESCE(CURRENCY_ID, 1) FROM BANKS WHERE BANK_ID ="
                                                      " (SELECT BANK_ID FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1)").toInt()));
    words.SetNumber(FieldValue::toMoney(amount, QString()));
    const QString first = words.LingualNumber().section(u' ', 0, 0);
    EXPECT_TRUE(read.contains(first)) << first.toStdString() << "\n" << read.toStdString();

    EXPECT_EQ(sample.book.value(QStringLiteral("SELECT CHECK_STATUS FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = :ID"),
                                {{QStringLiteral("ID"), check}}).toInt(), 2);
    EXPECT_FALSE(sample.book.value(QStringLiteral("SELECT CHECK_NO FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = :ID"),
                                   {{QStringLiteral("ID"), check}}).toString().isEmpty());
    EXPECT_EQ(frame->DBGrid1->item(0, 4)->text(), QStringLiteral("مطبوع"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("سبق طباعته")}});
    frame->BtnPrintClick(true, folder.filePath(QStringLiteral("again.pdf")));
    script->verifyFinished();
}

// The pay details frame, in Arabic, on the sample period run and posted: an
// employee's head amounts listed, the salary list of a design printed to a
// PDF with the design's column titles and the gross pay; the department
// totals of overhead.
TEST(PayDetailsFrame, TheSamplePeriodShowsAnEmployeesAmountsAndPrintsTheSalaryList)
{
    PaymentSample sample("ARABIC_DB.FDB");
    FoundationTestHome& home = sample.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // A design of two columns, as the design page would keep it.
    sample.book.conn().execute(QStringLiteral("INSERT INTO PA_REPORT_NAMES (REPORT_ID, REPORT_NAME) VALUES (1, 'Monthly')"));
    sample.book.conn().execute(QStringLiteral("INSERT INTO PA_REPORT_HEADS (REPORT_ID, HEAD_ID, NAME, LOCATION) VALUES (1, 2, 'Housing', 1)"));
    sample.book.conn().execute(QStringLiteral("INSERT INTO PA_REPORT_HEADS (REPORT_ID, HEAD_ID, NAME, LOCATION) VALUES (1, 7, 'Transport', 2)"));

    ASSERT_TRUE(installReportFamilies({PayrollFamily}, ApplicData::ReportsFolder()));
    auto frame = std::make_unique<TfrEmpPayDetails>(nullptr);
    frame->resize(1000, 640);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    pickPeriod(frame->dbluPeriod, 1);
    ASSERT_EQ(frame->CurrentPeriod(), 1);
    ASSERT_GT(frame->DBGrid2->rowCount(), 0);
    EXPECT_EQ(frame->CurrentEmployee(), 1);
    EXPECT_EQ(frame->DBGrid1->rowCount(),
              sample.value("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 1 AND EMPLOYEE_ID = 1").toInt());
    // The heads' names whole, as the payroll window shows the frame.
    frame->resize(920, 640);
    QApplication::processEvents();
    for (int row = 0; row < frame->DBGrid1->rowCount(); ++row) {
        const QString head = frame->DBGrid1->item(row, 0)->text();
        EXPECT_GT(frame->DBGrid1->columnWidth(0), frame->DBGrid1->fontMetrics().horizontalAdvance(head)) << head.toStdString();
    }

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("salaries.pdf"));
    {
        ScopedDialogScript none;
        frame->BtnPrintClick(pdf);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString read = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* title : {"Housing", "Transport"})
        EXPECT_TRUE(read.contains(QString::fromLatin1(title))) << title << "\n" << read.toStdString();
    EXPECT_TRUE(read.contains(FieldValue::moneyText(Money::fromInt(6250))) || read.contains(QStringLiteral("6,250.00")))
        << read.toStdString();

    QTest::mouseClick(frame->Button2, Qt::LeftButton);
    EXPECT_EQ(frame->dbgDepTotals->rowCount(),
              sample.value("SELECT COUNT(DISTINCT E.DEPARTMENT_ID) FROM PA_SALARY_DETAILS D JOIN EMPLOYEES E"
                           " ON E.EMPLOYEE_ID = D.EMPLOYEE_ID WHERE D.PERIOD_ID = 1 AND COALESCE(E.SALARY_EXPENSE_TYPE, 0) <> 0")
                  .toInt());
}

// Pay details in English: the sample period chosen and the second employee
// clicked, his salary details show his day counts and the first amount row
// fills "Earn/Deduct"; the year-to-date table reads his whole days over the
// branch's months of the year up to the period.
TEST(PayDetailsFrame, AnEmployeesSalaryDetailsAndAmountRowAreShown)
{
    PaymentSample sample("ENGLISH_DB.FDB");
    auto frame = std::make_unique<TfrEmpPayDetails>(nullptr);
    frame->resize(1000, 640);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    pickPeriod(frame->dbluPeriod, 1);
    ASSERT_GT(frame->DBGrid2->rowCount(), 1);
    QTest::mouseClick(frame->DBGrid2->viewport(), Qt::LeftButton, {},
                      frame->DBGrid2->visualItemRect(frame->DBGrid2->item(1, 1)).center());
    const int employee = frame->CurrentEmployee();
    ASSERT_EQ(employee, frame->DBGrid2->item(1, 0)->text().toInt());
    const QVariantMap keys{{QStringLiteral("E"), employee}};
    const auto shown = [&](const QString& caption) {
        for (int row = 0; row < frame->tblSalaryDetails->rowCount(); ++row)
            if (frame->tblSalaryDetails->verticalHeaderItem(row)->text() == caption)
                return frame->tblSalaryDetails->item(row, 0)->text();
        return QStringLiteral("<none>");
    };
    // A count the run left empty shows empty.
    for (const auto& [column, caption] : {std::pair{"REGULAR", "Regular"}, std::pair{"FOH_AMOUNT", "Overhead cost"},
                                          std::pair{"VACATION", "Vacation"}}) {
        const QVariant stored = sample.book.value(
            QStringLiteral("SELECT %1 FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 1 AND EMPLOYEE_ID = :E").arg(QLatin1String(column)), keys);
        EXPECT_EQ(shown(QString::fromLatin1(caption)),
                  stored.isNull() ? QString() : twoDecimals(stored))
            << column;
    }
    ASSERT_GT(frame->DBGrid1->rowCount(), 0);
    EXPECT_EQ(frame->edEdHead->text(), frame->DBGrid1->item(0, 0)->text());
    EXPECT_EQ(frame->edEdEmployee->text(), frame->DBGrid2->item(1, 1)->text());
    EXPECT_EQ(frame->edEdAmount->text(), frame->DBGrid1->item(0, 1)->text());
    // The branch's months of the year up to the period, the sample's pay
    // history before it.
    const QString earned = twoDecimals(sample.book.value(QStringLiteral(
        "SELECT CAST(TRUNC(COALESCE(SUM(D.EARNED_LEAVE), 0)) AS INTEGER) FROM PA_SALARY_DETAILS D JOIN PA_PAY_PERIODS P"
        " ON P.PERIOD_ID = D.PERIOD_ID JOIN PA_PAY_PERIODS C ON C.PERIOD_ID = 1 WHERE D.EMPLOYEE_ID = :E"
        " AND P.BRANCH_ID = C.BRANCH_ID AND P.PERIOD_TYPE = C.PERIOD_TYPE AND P.START_DATE <= C.START_DATE"
        " AND EXTRACT(YEAR FROM P.START_DATE) = EXTRACT(YEAR FROM C.START_DATE)"), keys));
    EXPECT_EQ(frame->sgYearToDate->item(2, 0)->text(), earned);
}

// A salary list design made on the design page: a new design named and
// given a head in column 1, saved by Update and offered for printing; a
// head the salary heads do not hold is refused with the reason, its change
// kept to be mended.
TEST(PayDetailsFrame, AReportDesignIsMadeAndSavedOnTheDesignPage)
{
    PaymentSample sample("ENGLISH_DB.FDB");
    auto frame = std::make_unique<TfrEmpPayDetails>(nullptr);
    frame->resize(1000, 640);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    auto* pages = frame->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(pages->count() - 1);
    ClientDataSet& names = *dmExtra->cdsReportNames;
    ClientDataSet& heads = *dmExtra->cdsReportFields;

    frame->dbgReportNames->setFocus();
    QTest::keyClick(frame->dbgReportNames, Qt::Key_Insert);
    ASSERT_EQ(names.state(), DataSetState::Insert);
    names.fieldByName(QStringLiteral("REPORT_NAME")).setAsString(QStringLiteral("Monthly"));
    names.post();
    frame->dbgReportHeads->setFocus();
    QTest::keyClick(frame->dbgReportHeads, Qt::Key_Insert);
    ASSERT_EQ(heads.state(), DataSetState::Insert);
    heads.fieldByName(QStringLiteral("HEAD_ID")).setAsInteger(2);
    heads.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Housing"));
    heads.fieldByName(QStringLiteral("LOCATION")).setAsInteger(1);
    QTest::mouseClick(frame->btnUpdateDesign, Qt::LeftButton);
    EXPECT_EQ(sample.value("SELECT LIST(N.REPORT_NAME || ':' || H.HEAD_ID || ':' || H.NAME || ':' || H.LOCATION)"
                           " FROM PA_REPORT_NAMES N JOIN PA_REPORT_HEADS H ON H.REPORT_ID = N.REPORT_ID").toString(),
              QStringLiteral("Monthly:2:Housing:1"));
    EXPECT_EQ(frame->cbReport->currentText(), QStringLiteral("Monthly"));

    frame->dbgReportHeads->setFocus();
    QTest::keyClick(frame->dbgReportHeads, Qt::Key_Insert);
    heads.fieldByName(QStringLiteral("HEAD_ID")).setAsInteger(999);
    heads.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Nothing"));
    heads.fieldByName(QStringLiteral("LOCATION")).setAsInteger(2);
    ScopedDialogScript refused({{DialogKind::Message, {}}});
    QTest::mouseClick(frame->btnUpdateDesign, Qt::LeftButton);
    refused->verifyFinished();
    EXPECT_TRUE(heads.hasPendingChanges());
    EXPECT_EQ(sample.value("SELECT COUNT(*) FROM PA_REPORT_HEADS").toInt(), 1);
}

// The pay checks' pages, in Arabic: a double click on an employee check
// shows its details and the amounts it pays; with "Beneficiary" chosen the
// employee page gives way to the beneficiary page, whose wage lists show
// the current list's text left to right.
TEST(PayChecksFrame, ACheckOfEachKindShowsItsDetailsPage)
{
    PaymentSample sample("ARABIC_DB.FDB");
    FoundationTestHome& home = sample.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ASSERT_TRUE(GeneratePayments(1, [] { return true; }).has_value());

    auto frame = std::make_unique<TfrPayChecks>(nullptr);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // The manager of a company of two branches sees his branch's checks,
    // with the branch chooser shown but not to be used.
    EXPECT_TRUE(frame->dbluBranchSel->isVisible());
    EXPECT_FALSE(frame->dbluBranchSel->isEnabled());
    QTabWidget* pages = frame->PageControl1;
    EXPECT_EQ(pages->tabText(pages->indexOf(frame->tsBenefCheckDetails)), QStringLiteral("تفاصيل شيك المستفيد"));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(frame->tsEmpCheckDetails)));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(frame->tsBenefCheckDetails)));
    ASSERT_GT(frame->DBGrid1->rowCount(), 0);
    const QVariant check = frame->DBGrid1->item(0, 0)->data(Qt::UserRole);
    const auto doubleClickFirstCheck = [&] {
        const QPoint first = frame->DBGrid1->visualItemRect(frame->DBGrid1->item(0, 1)).center();
        QTest::mouseClick(frame->DBGrid1->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(frame->DBGrid1->viewport(), Qt::LeftButton, {}, first);
    };
    doubleClickFirstCheck();
    EXPECT_EQ(pages->currentWidget(), frame->tsEmpCheckDetails);
    const QVariantMap id{{QStringLiteral("ID"), check}};
    EXPECT_EQ(frame->edPayee->text(),
              sample.book.value(QStringLiteral("SELECT TRIM(E.NAME || ' ' || E.LAST_NAME) FROM PA_PAYMENT_CHECKS C"
                                               " JOIN EMPLOYEES E ON E.EMPLOYEE_ID = C.EMPLOYEE_ID WHERE C.CHECK_ID = :ID"), id)
                  .toString());
    EXPECT_EQ(frame->edNetAmount->text(),
              twoDecimals(sample.book.value(QStringLiteral("SELECT AMOUNT FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = :ID"), id)));
    // The date of issue so called, and the heads' names whole.
    auto* form = qobject_cast<QFormLayout*>(frame->edIssuedOn->parentWidget()->layout()->itemAt(0)->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(frame->edIssuedOn))->text(), QStringLiteral("تاريخ الإصدار"));
    QApplication::processEvents();
    for (int row = 0; row < frame->DBGrid2->rowCount(); ++row) {
        const QString head = frame->DBGrid2->item(row, 0)->text();
        EXPECT_GT(frame->DBGrid2->columnWidth(0), frame->DBGrid2->fontMetrics().horizontalAdvance(head)) << head.toStdString();
    }
    EXPECT_EQ(frame->DBGrid2->rowCount(),
              sample.book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS A JOIN PA_PAYMENT_CHECKS C"
                                               " ON C.EMPLOYEE_ID = A.EMPLOYEE_ID AND C.PERIOD_ID = A.PAY_PERIOD_ID"
                                               " WHERE C.CHECK_ID = :ID AND A.AMOUNT IS NOT NULL"), id)
                  .toInt());

    EXPECT_FALSE(frame->BtnPrintList->isVisible());
    EXPECT_TRUE(frame->BtnPrintOne->isVisible());
    QTest::mouseClick(frame->rbBeneficiary, Qt::LeftButton);
    ASSERT_TRUE(frame->rbBeneficiary->isChecked());
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(frame->tsEmpCheckDetails)));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(frame->tsBenefCheckDetails)));
    ASSERT_EQ(frame->DBGrid1->rowCount(), 1);
    doubleClickFirstCheck();
    EXPECT_EQ(pages->currentWidget(), frame->tsBenefCheckDetails);
    // The lists print from their page, the checks not.
    EXPECT_TRUE(frame->BtnPrintList->isVisible());
    EXPECT_FALSE(frame->BtnPrintOne->isVisible());
    EXPECT_FALSE(frame->BtnPrint->isVisible());
    ASSERT_EQ(frame->DBGrid4->rowCount(), 3);
    EXPECT_TRUE(frame->Memo1->toPlainText().startsWith(QStringLiteral("Employee\t")) ) << frame->Memo1->toPlainText().toStdString();
    EXPECT_EQ(frame->Memo1->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
}

// A period without checks: "Print all checks" says there is nothing to
// print, before any question or the print setup.
TEST(PayChecksFrame, APeriodWithoutChecksHasNothingToPrint)
{
    PaymentSample sample("ARABIC_DB.FDB");
    FoundationTestHome& home = sample.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    auto frame = std::make_unique<TfrPayChecks>(nullptr);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_EQ(frame->DBGrid1->rowCount(), 0);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("لا يوجد مستند للطباعة")}});
    QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
    script->verifyFinished();
}
