// The service document printed to PDF in the printing language: the
// employee, the stretch and its lengths normalised, the ticket.

#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "reports/RptShared.h"
#include "reports/ServiceDocumentPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Omar's document: 3 years 11 months 20 days of service before a stretch
// of 1 month 15 days print 4 years 1 month 5 days in all; the stored
// service before it, 0 years 11 months 50 days, prints carried.
TEST(ServiceDocumentPrint, TheDocumentPrintsInThePrintingLanguageWithItsLengthsCarried)
{
    LedgerBook book;
    // Replaces the process-wide interaction for this test; the last lines undo it together with
    // the report pointer.
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    OpenReportFamily = -1;
    ASSERT_TRUE(installReportFamilies({ServiceDocumentFamily}, ApplicData::ReportsFolder()));
    QDir().mkpath(ApplicData::BinFolder());
    for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat})
        QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + QString::fromLatin1(format->fileName),
                    ApplicData::BinFolder() + QString::fromLatin1(format->fileName));
    FinalizeTranslate();
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Contracting'"));
    book.mis().cdsCompany->refresh();
    // Inserts a document of employee 2 whose own stretch is fixed at 0 years 1 month 15 days. Only
    // the key and the stored service before it vary, so a case differs just in what has to be
    // carried.
    const auto document = [&](qint64 id, int totalYears, int totalMonths, int totalDays) {
        book.conn().execute(QStringLiteral("INSERT INTO PA_SERVICE_PERIODS (PERIOD_ID, EMPLOYEE_ID, ENTRY_DATE, BEGIN_DATE, END_DATE,"
                                           " PERIOD_YEARS, PERIOD_MONTHS, PERIOD_DAYS, TOTAL_YEARS, TOTAL_MONTHS, TOTAL_DAYS,"
                                           " REPORT_DATE, REPORT_ACTUAL_DATE, TECKET_AMOUNT, APPROVED, PAID, POSTED)"
                                           " VALUES (:ID, 2, '2019-03-10', '2019-01-20', '2019-03-04', 0, 1, 15, :Y, :M, :D,"
                                           " '2019-04-05', '2019-04-05', 1200, 0, 0, 0)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("Y"), totalYears}, {QStringLiteral("M"), totalMonths},
                             {QStringLiteral("D"), totalDays}});
    };
    // 3-11-20 plus 0-1-15 is 3-12-35. With 30 days to a month, 35 days leave 5 and carry one
    // month, and 13 months leave 1 and carry one year: 4-1-5.
    document(80, 3, 11, 20);
    // 50 days are 1 month 20 days, which makes 12 months, so the stored service prints as 1-0-20.
    // Adding 0-1-15 gives 1-1-35, which carries to 1-2-5.
    document(81, 0, 11, 50);
    TdmReport report;
    dmReport = &report;
    report.LoadEngSetUpData();

    // Dates stored as 2019-01-20 are expected day first, as 20/01/2019. Document 81 is printed
    // once, in English, for its carried lengths alone.
    const struct {
        int language;
        qint64 id;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, 80, "pad-en.pdf",
         {"Personal Action Document", "Orbit Contracting", "Omar", "20/01/2019", "04/03/2019", "This service period 0 1 15",
          "Service before 3 11 20", "Total service 4 1 5", "Ticket amount 1,200.00"}},
        {2, 81, "pad-carried-en.pdf", {"Service before 1 0 20", "Total service 1 2 5"}},
        {1, 80, "pad-ar.pdf", {"مستند الإجراء الشخصي", "Omar", "1,200.00", "مجموع الخدمة"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = book.fixture.home().home.path(QString::fromLatin1(c.file));
        PrintServiceDocument(book.conn(), c.id, pdf);
        // White space is collapsed to single blanks so that a caption and its three lengths can be
        // matched as one text.
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
    }
    ReportSystem::setInteraction(nullptr);
    FinalizeTranslate();
    // The report object is local to this test, so the global must not keep pointing at it
    // afterwards.
    dmReport = nullptr;
}
