// The job-costing prints to PDF and read back, in English and in Arabic:
// the project list, a project with its team, the branch's projects with
// their jobs, and a job with its job costs.

#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"
#include "reports/JobCostPrint.h"
#include "reports/JobMaterialPrint.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Project 1 "Tower" managed by Sara with Omar in its team and an estimated
// cost of 250,000; its job 10 "Wiring" with the estimates and costs of cost
// centre 1001 "Labour"; a second project "Bridge" with its job "Piling".
class JobCostPrint : public ::testing::Test {
protected:
    // The order matters. The print interaction, the report families and the dictionaries come
    // first, then the book's rows, then the report module that later lookups read, and last the
    // job-costing modules. Loading the lookup lists before the rows are written would leave the
    // prints without the managers and names set here.
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // Set before the families are installed, so that the value an earlier test of the same
        // process left does not carry over into this one.
        OpenReportFamily = -1;
        installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder());
        // The program's dictionaries, read at the next lookup: the Arabic
        // family's texts of the program come from them.
        QDir().mkpath(ApplicData::BinFolder());
        // QFile::copy does not overwrite an existing file and needs the folder to exist, which is
        // why mkpath comes first. Its result is not checked here: a dictionary that did not arrive
        // shows up later as an Arabic title missing from a PDF.
        for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat})
            QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + QString::fromLatin1(format->fileName),
                        ApplicData::BinFolder() + QString::fromLatin1(format->fileName));
        // Drops the dictionaries already in memory, so the next lookup reads the copies just
        // placed in the folder. TearDown calls it again so that the following test does not keep
        // texts read from this test's home.
        FinalizeTranslate();
        jc.execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Contracting'"));
        // The figures are chosen to be recognisable once formatted: 250000 has to come out as
        // "250,000.00" in the list and the details, and the manager number 1 as the name "Sara
        // Haddad".
        jc.execute(QStringLiteral("UPDATE PROJECTS SET PROJECT_MANAGER = 1, ESTIMATED_COST = 250000, INTERNAL_REF = 'LOG-77'"
                                  " WHERE PROJECT_ID = 1"));
        jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, START_DATE, CLOSED)"
                                  " VALUES (1, 2, '2019-03-01', 0)"));
        // Four different amounts go into one job cost, so a column printed under the wrong heading
        // cannot pass by coincidence: 600, 1500, 320.5 and 120 are looked for as "600.00",
        // "1,500.00", "320.50" and "120.00".
        jc.execute(QStringLiteral("UPDATE JOB_COSTS SET HOURS_COST_ESTIMATE = 600, COST_ESTIMATE = 1500, MATERIAL_COST = 320.5,"
                                  " LABOR_COST = 120 WHERE JOB_ID = 10"));
        jc.execute(QStringLiteral("UPDATE JOBS SET SELL_ESTIMATE = 9750, INTERNAL_REF = 'W-1' WHERE JOB_ID = 10"));
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED)"
                                  " VALUES (2, 'Bridge', 'PRJ1903002', 1, 1, 0)"));
        // Piling is a closed job, yet the project jobs print is expected to name it: that print
        // does not leave out closed jobs.
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (11, 2, 'Piling', 1)"));
        // The statements above go straight to the database, so a dataset already holding the
        // company row must be read again before a print can show "Orbit Contracting".
        jc.book.mis().cdsCompany->refresh();
        m_report = std::make_unique<TdmReport>();
        // The global has to point to the module before openModules runs, because the book's
        // modules look up their lists through it.
        dmReport = m_report.get();
        m_report->LoadEngSetUpData();
        m_report->AdminLoadLookUpData(-1);
        jc.openModules();
        // The list, details and job prints are given the module and no key, so they work from its
        // current rows. Standing on project 1 is what makes the details print the one of "Tower".
        jc.module().cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1);
    }
    void TearDown() override
    {
        // The globals are cleared while both members still live. The members are then destroyed in
        // reverse order of declaration, the book first and the report module after it.
        ReportSystem::setInteraction(nullptr);
        FinalizeTranslate();
        dmReport = nullptr;
    }

    QString file(const QString& name) { return jc.book.fixture.home().home.path(name); }
    // The PDF's text is normalised and its runs of white space collapsed to one space, so an
    // expected text may span a line break or a column gap. A missing text is reported with the
    // whole text read back, and the remaining ones are still checked.
    void expectTexts(const QString& pdf, std::initializer_list<const char*> texts)
    {
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << pdf.toStdString() << ": " << expected << "\n"
                                                                    << text.toStdString();
    }

    // The report module outlives the book's modules that look up its lists.
    std::unique_ptr<TdmReport> m_report;
    JobCostingBook jc;
};
}

TEST_F(JobCostPrint, TheProjectAndJobPrintsHoldTheirFiguresInBothLanguages)
{
    // Language 2 is the English print and 1 the Arabic one. Names and amounts stay in Latin script
    // in both, so the Arabic rows mix translated titles with the same data. "Projects 2" is the
    // number of projects printed. The long Arabic text at the end is a run of neighbouring column
    // headings, so it also fixes their order.
    const struct {
        int language;
        const char* suffix;
        std::initializer_list<const char*> list, details, projectJobs, jobDetails;
    } cases[] = {
        {2, "en",
         {"Project List", "Orbit Contracting", "Tower", "Bridge", "Sara Haddad", "250,000.00", "Projects 2"},
         {"Project Details", "PRJ1903001", "LOG-77", "Tower", "01/03/2019", "30/06/2019", "Products", "Sara Haddad", "Omar",
          "250,000.00"},
         {"Project Jobs", "Tower", "Wiring", "01/03/2019", "20/03/2019", "9,750.00", "Bridge", "Piling", "Projects 2"},
         {"Job Details", "Wiring", "Tower", "W-1", "9,750.00", "Labour", "600.00", "1,500.00", "320.50", "120.00"}},
        {1, "ar",
         {"قائمة المشاريع", "Tower", "Bridge", "Sara Haddad", "250,000.00"},
         {"تفاصيل المشروع", "PRJ1903001", "Tower", "منتجات", "Omar"},
         {"أعمال المشاريع", "Tower", "Wiring", "Bridge", "Piling", "9,750.00"},
         {"تفاصيل العمل", "Wiring", "Labour", "1,500.00", "320.50", "120.00", "تقدير التكلفة تكلفة الساعات ساعات مقدرة التكلفة"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        // The suffix goes into each file name, so the second language writes its own files and
        // cannot be checked against a PDF left by the first.
        const QString suffix = QString::fromLatin1(c.suffix);
        const QString list = file(QStringLiteral("projects-%1.pdf").arg(suffix));
        PrintProjectList(jc.module(), list);
        expectTexts(list, c.list);
        const QString details = file(QStringLiteral("project-%1.pdf").arg(suffix));
        PrintProjectDetails(jc.module(), details);
        expectTexts(details, c.details);
        const QString projectJobs = file(QStringLiteral("project-jobs-%1.pdf").arg(suffix));
        // Unlike the other prints, this one takes a number, the branch, and prints its projects
        // with their jobs. Both projects belong to branch 1.
        PrintProjectJobs(jc.module(), 1, projectJobs);
        expectTexts(projectJobs, c.projectJobs);
        const QString job = file(QStringLiteral("job-%1.pdf").arg(suffix));
        PrintJobDetails(jc.module(), job);
        expectTexts(job, c.jobDetails);
    }
}

// The project jobs print reads each project's own jobs under it: Piling,
// the job of the second project, follows Bridge and not Tower.
TEST_F(JobCostPrint, EachJobPrintsUnderItsProject)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const QString pdf = file(QStringLiteral("project-jobs.pdf"));
    PrintProjectJobs(jc.module(), 1, pdf);
    const QString text = plainText(pdfText(pdf)).simplified();
    const qsizetype tower = text.indexOf(QStringLiteral("Tower"));
    const qsizetype wiring = text.indexOf(QStringLiteral("Wiring"));
    const qsizetype bridge = text.indexOf(QStringLiteral("Bridge"));
    const qsizetype piling = text.indexOf(QStringLiteral("Piling"));
    // The four first positions must rise in the order Tower, Wiring, Bridge, Piling. indexOf gives
    // -1 for a missing text; testing tower for >= 0 is enough, since a -1 in any later place
    // breaks the chain of comparisons.
    EXPECT_TRUE(tower >= 0 && tower < wiring && wiring < bridge && bridge < piling) << text.toStdString();
}

// "Print invoice" of a stock material request: the delivered units at
// their cost with the tax, the three totals, the form number, the creator
// and the branch manager; a service work order's customer and delivery
// site, a product project's "Local Production" without a site.
TEST_F(JobCostPrint, AMaterialRequestPrintsAsTheInvoiceOfItsDeliveredMaterial)
{
    jc.execute(QStringLiteral("UPDATE COMPANY SET MAT_REQ_FORM_NO = 'MR-7'"));
    jc.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 2 WHERE BRANCH_ID = 1"));
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
    jc.execute(QStringLiteral("INSERT INTO SHIPPING_SITES (SITE_ID, NAME, CUSTOMER_ID, SHIP_TO_ADDR1, SHIP_TO_CITY)"
                              " VALUES (3, 'North gate', 7, 'King Fahd Road', 'Riyadh')"));
    jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (20, 'Cable', 1)"));
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, STORE_ID, REQUEST_DATE,"
                              " INTERNAL_REF, BRANCH_ID, ORIGINATOR, ITEMS_TOTAL, TAX1, CUST_TOTAL, POSTED) VALUES (5, 'Cables', 10, 1,"
                              " 1, '2019-03-15', 'REF-55', 1, 1, 1020, 3, 1023, 0)"));
    // Six units are requested and four delivered at 255: the invoice counts the delivered ones, 4
    // x 255 = 1,020, and with the tax of 3 comes to the header's 1,023. Counting the requested six
    // would give 1,530.
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, DELIVERED, COST, TAX_TOTAL)"
                              " VALUES (5, 1, 20, 1001, 6, 4, 255, 3)"));
    jc.book.mis().cdsCompany->refresh();
    jc.book.mis().cdsBranches->refresh();
    // Read again because the customer, site, store and part were added after SetUp had filled the
    // lookup lists.
    m_report->AdminLoadLookUpData(-1);
    const struct {
        int language;
        bool service;
        std::initializer_list<const char*> shown;
        const char* absent;
    } cases[] = {
        {2, true,
         {"Material Invoice", "Form # MR-7", "Cables", "REF-55", "15/03/2019", "Tower", "Wiring", "Main store", "Gulf Towers",
          "North gate", "King Fahd Road", "Cable", "255.00", "1,020.00", "3.00", "1,023.00", "Sara Haddad", "Omar"},
         "Local Production"},
        {1, true, {"فاتورة مواد", "MR-7", "REF-55", "Gulf Towers", "North gate", "Cable", "1,020.00", "1,023.00", "Omar"}, "Local Production"},
        {2, false, {"Material Invoice", "Local Production", "1,023.00"}, "North gate"},
        {1, false, {"فاتورة مواد", "إنتاج محلي", "1,023.00"}, "Gulf Towers"},
    };
    for (const auto& c : cases) {
        // Customer and site are stored in both kinds of case and just SERVICE_WO changes. The
        // absent text therefore proves that the print goes by the flag and not by whether a
        // customer happens to be set.
        jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, SITE_ID = 3, SERVICE_WO = %1 WHERE PROJECT_ID = 1")
                       .arg(c.service ? 1 : 0));
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        ASSERT_TRUE(jc.module().cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
        // The project row has just changed in the database. The requests are read again and the
        // request located anew, because PrintMaterialInvoice takes no key and prints the current
        // one.
        dmExtraSale->cdsMatReqByJob->refresh();
        ASSERT_TRUE(dmExtraSale->cdsMatReqByJob->locate(QStringLiteral("REQUEST_ID"), 5));
        const QString pdf = file(QStringLiteral("invoice-%1-%2.pdf").arg(c.language).arg(c.service));
        PrintMaterialInvoice(pdf);
        expectTexts(pdf, c.shown);
        EXPECT_FALSE(plainText(pdfText(pdf)).contains(QString::fromLatin1(c.absent))) << pdf.toStdString();
    }
}

// A job's requests printed as the list shows them: each with its cost
// total and the sum of them; as a list of invoices with the tax and
// customer totals as well. In either language.
TEST_F(JobCostPrint, AJobsRequestsPrintAsAListWithTheirTotals)
{
    // The customer total is computed in the statement as %3 + %4: 1020 + 3 = 1023 and 200.5 + 0 =
    // 200.5. QString::arg fills both places of %3 at once, so five arguments serve the six
    // markers.
    for (const auto& [request, text, posted, cost, tax] :
         {std::tuple{5, "Cables", 0, "1020", "3"}, std::tuple{6, "Conduits", 1, "200.5", "0"}})
        jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, REQUEST_DATE, BRANCH_ID,"
                                  " ORIGINATOR, ITEMS_TOTAL, TAX1, CUST_TOTAL, POSTED) VALUES (%1, '%2', 10, 1, '2019-03-15', 1, 1, %3,"
                                  " %4, %3 + %4, %5)")
                       .arg(request)
                       .arg(QString::fromLatin1(text))
                       .arg(QString::fromLatin1(cost))
                       .arg(QString::fromLatin1(tax))
                       .arg(posted));
    ASSERT_TRUE(jc.module().cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
    dmExtraSale->cdsMatReqByJob->refresh();
    // The sums follow from the two requests: costs 1,020.00 + 200.50 = 1,220.50, and customer
    // totals 1,023.00 + 200.50 = 1,223.50. The second sum is expected just in the invoice form of
    // the list. One request is posted and one is not, and both must appear.
    const struct {
        int language;
        bool invoices;
        std::initializer_list<const char*> shown;
    } cases[] = {
        {2, false, {"Stock Material Request List", "Tower", "Wiring", "Cables", "Conduits", "15/03/2019", "1,020.00", "200.50", "1,220.50"}},
        {2, true, {"Stock Material Invoice List", "Cables", "Conduits", "1,023.00", "1,223.50", "3.00"}},
        {1, false, {"قائمة طلبات المواد من المستودع", "Cables", "Conduits", "1,220.50"}},
        {1, true, {"قائمة فواتير المواد من المستودع", "Cables", "Conduits", "1,223.50"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QStringLiteral("requests-%1-%2.pdf").arg(c.language).arg(c.invoices));
        PrintMaterialRequestList(c.invoices, pdf);
        expectTexts(pdf, c.shown);
    }
}
