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
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        OpenReportFamily = -1;
        installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder());
        // The program's dictionaries, read at the next lookup: the Arabic
        // family's texts of the program come from them.
        QDir().mkpath(ApplicData::BinFolder());
        for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat})
            QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + QString::fromLatin1(format->fileName),
                        ApplicData::BinFolder() + QString::fromLatin1(format->fileName));
        FinalizeTranslate();
        jc.execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Contracting'"));
        jc.execute(QStringLiteral("UPDATE PROJECTS SET PROJECT_MANAGER = 1, ESTIMATED_COST = 250000, INTERNAL_REF = 'LOG-77'"
                                  " WHERE PROJECT_ID = 1"));
        jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, START_DATE, CLOSED)"
                                  " VALUES (1, 2, '2019-03-01', 0)"));
        jc.execute(QStringLiteral("UPDATE JOB_COSTS SET HOURS_COST_ESTIMATE = 600, COST_ESTIMATE = 1500, MATERIAL_COST = 320.5,"
                                  " LABOR_COST = 120 WHERE JOB_ID = 10"));
        jc.execute(QStringLiteral("UPDATE JOBS SET SELL_ESTIMATE = 9750, INTERNAL_REF = 'W-1' WHERE JOB_ID = 10"));
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED)"
                                  " VALUES (2, 'Bridge', 'PRJ1903002', 1, 1, 0)"));
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (11, 2, 'Piling', 1)"));
        jc.book.mis().cdsCompany->refresh();
        m_report = std::make_unique<TdmReport>();
        dmReport = m_report.get();
        m_report->LoadEngSetUpData();
        m_report->AdminLoadLookUpData(-1);
        jc.openModules();
        jc.module().cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1);
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        FinalizeTranslate();
        dmReport = nullptr;
    }

    QString file(const QString& name) { return jc.book.fixture.home().home.path(name); }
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
        const QString suffix = QString::fromLatin1(c.suffix);
        const QString list = file(QStringLiteral("projects-%1.pdf").arg(suffix));
        PrintProjectList(jc.module(), list);
        expectTexts(list, c.list);
        const QString details = file(QStringLiteral("project-%1.pdf").arg(suffix));
        PrintProjectDetails(jc.module(), details);
        expectTexts(details, c.details);
        const QString projectJobs = file(QStringLiteral("project-jobs-%1.pdf").arg(suffix));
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
    EXPECT_TRUE(tower >= 0 && tower < wiring && wiring < bridge && bridge < piling) << text.toStdString();
}
