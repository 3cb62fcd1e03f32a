#include "foundation/ApplicData.h"
#include "foundation/ArabicLingualAmount.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/ui/RptConnForm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QListWidget>
#include <QPair>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the engine's status window saw while a run generated its pages.
struct Observer : ReportInteraction {
    bool reporting = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int resourceLocale = 0;
    QString statusTitle;
    bool showStatus(const QString&, const ReportSystem& system) override
    {
        reporting = dmReport->Reporting;
        direction = QGuiApplication::layoutDirection();
        resourceLocale = RequestedResourceLocale();
        statusTitle = system.statusTitle();
        return true;
    }
};

class ReportRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        InitTranslate(QLocale(QLocale::English));
        dmReport = new TdmReport;
        RegisterReportTextFunctions();
        OpenReportFamily = 0;
        ClearReportParamsPending = false;
        observer = new Observer;
        ReportSystem::setInteraction(std::unique_ptr<ReportInteraction>(observer));
        for (const char* language : {"ENG", "ARB"})
            QFile::copy(sampleFamilyFile(language),
                        ApplicData::ReportsFolder() + QLatin1StringView(language) + QStringLiteral("_SAMPLES.orpt"));
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        delete dmReport;
        dmReport = nullptr;
        ArabicMode = false;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        FinalizeTranslate();
        home.endProgram();
    }

    QString pdfFile(const char* name) const { return home.path(QLatin1StringView(name)); }

    // Runs the sample list to a PDF file in the printing language.
    QString runSample(int printingLanguage, ClientDataSet& rows)
    {
        Globals::PrefRec.PrintJob.PrintingLanguage = printingLanguage;
        EXPECT_TRUE(NameReportFamilyFile(QStringLiteral("SAMPLES")));
        ReportDataConnection connection(QStringLiteral("rdcSampleList"), &rows, false);
        const QString file = pdfFile("sample.pdf");
        RunReportWithEnglishResources(QStringLiteral("Grouped List"), file);
        return file;
    }

    FoundationTestHome home;
    Observer* observer = nullptr;
};

// Rule L: the printing language picks the family's file.
TEST_F(ReportRunnerTest, ThePrintingLanguagePicksTheFile)
{
    const struct {
        int printingLanguage;
        bool arabicMode;
        const char* prefix; // nullptr: the file stays as it was
    } cases[] = {{0, false, "ENG_"}, {0, true, "ARB_"}, {1, false, "ARB_"},
                 {1, true, "ARB_"},  {2, true, "ENG_"}, {3, false, nullptr}};
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.printingLanguage;
        ArabicMode = c.arabicMode;
        dmReport->RvProject->setProjectFile(QStringLiteral("/before"));
        EXPECT_EQ(NameReportFamilyFile(QStringLiteral("SALES")), c.prefix != nullptr);
        const QString expected = c.prefix ? ApplicData::ReportsFolder() + QLatin1StringView(c.prefix) + QStringLiteral("SALES")
                                          : QStringLiteral("/before");
        EXPECT_EQ(dmReport->RvProject->projectFile(), expected) << c.printingLanguage << c.arabicMode;
    }
}

// A family's file is the user's own when the user's reports folder holds it,
// else the one the system package laid beside the program; with neither,
// opening fails naming the file in the user's folder.
TEST_F(ReportRunnerTest, TheUsersDefinitionWinsOverThePackagesOne)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const QString name = QStringLiteral("ENG_ACCOUNTS");
    const QString user = ApplicData::ReportsFolder();
    const QString package = ApplicData::PackageReportsFolder();
    ASSERT_TRUE(package.startsWith(home.path(QStringLiteral("opt/orblek/share/"))));
    ASSERT_TRUE(QDir().mkpath(package));
    const struct {
        bool inUserFolder;
        bool inPackageFolder;
        const QString& readFrom;
    } cases[] = {{true, true, user}, {true, false, user}, {false, true, package}, {false, false, user}};
    ReportProject& project = *dmReport->RvProject;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inUserFolder) + "/" + std::to_string(c.inPackageFolder));
        const QPair<QString, bool> places[] = {{user, c.inUserFolder}, {package, c.inPackageFolder}};
        for (const auto& [folder, holds] : places) {
            QFile::remove(folder + name + QStringLiteral(".orpt"));
            if (holds) {
                ASSERT_TRUE(QFile::copy(sampleFamilyFile("ENG"), folder + name + QStringLiteral(".orpt")));
            }
        }
        ASSERT_TRUE(NameReportFamilyFile(QStringLiteral("ACCOUNTS")));
        EXPECT_EQ(project.fileName(), c.readFrom + name + QStringLiteral(".orpt"));
        if (c.inUserFolder || c.inPackageFolder) {
            EXPECT_NO_THROW(project.open());
            EXPECT_TRUE(project.reportList().contains(QStringLiteral("Grouped List")));
            continue;
        }
        try {
            project.open();
            ADD_FAILURE() << "opened a file that is nowhere";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Report file was not found: ") + user + name + QStringLiteral(".orpt"));
        }
    }
}

TEST_F(ReportRunnerTest, SelectReportProjectOpensTheFamilyUnlessItIsOpen)
{
    ScopedDialogScript dialogs({DialogStep(DialogKind::Message, QStringLiteral("Report file was not found")),
                                DialogStep(DialogKind::Message, QStringLiteral("Report file was not found"))});
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    QFile::copy(sampleFamilyFile("ENG"), ApplicData::ReportsFolder() + QStringLiteral("ENG_ACCOUNTS.orpt"));
    ReportProject& project = *dmReport->RvProject;

    SelectReportProject(1);
    EXPECT_EQ(OpenReportFamily, 1);
    EXPECT_TRUE(project.isOpen());
    EXPECT_EQ(project.fileName(), ApplicData::ReportsFolder() + QStringLiteral("ENG_ACCOUNTS.orpt"));
    SelectReportProject(1); // open already: nothing happens
    EXPECT_TRUE(project.isOpen());
    project.close(); // as every run closes it
    SelectReportProject(1);
    EXPECT_TRUE(project.isOpen());

    SelectReportProject(0); // no general-ledger file: the message, nothing open
    EXPECT_EQ(OpenReportFamily, 1); // named open only once its file opened
    EXPECT_FALSE(project.isOpen());
    SelectReportProject(0); // still none: the message again
    EXPECT_FALSE(project.isOpen());
    QFile::copy(sampleFamilyFile("ENG"), ApplicData::ReportsFolder() + QStringLiteral("ENG_GENERAL_LEDGER.orpt"));
    SelectReportProject(0); // the file is there now: the retry opens it
    EXPECT_TRUE(project.isOpen());
    EXPECT_EQ(project.fileName(), ApplicData::ReportsFolder() + QStringLiteral("ENG_GENERAL_LEDGER.orpt"));
    EXPECT_EQ(OpenReportFamily, 0);
    SelectReportProject(7);
    EXPECT_EQ(OpenReportFamily, 0);
    dialogs->verifyFinished();
}

// The run protocol: Reporting while the report runs, the engine's texts in
// the session's language, and afterwards the project closed, the
// parameters due for clearing.
TEST_F(ReportRunnerTest, RunsFollowTheProtocol)
{
    auto rows = makeList({{"East", "Pens", 2, "10.50"}});
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        ArabicMode = arabic;
        ClearReportParamsPending = false;
        dmReport->RvSystem1->setShowSetup(true);
        const QString file = runSample(2, *rows);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(observer->reporting);
        EXPECT_EQ(observer->statusTitle, arabic ? QStringLiteral("حالة التقرير") : QStringLiteral("Report Status"));
        EXPECT_FALSE(dmReport->Reporting);
        EXPECT_FALSE(dmReport->RvProject->isOpen());
        EXPECT_TRUE(ClearReportParamsPending);
        // The engine keeps the file output, its setup switch as it was.
        EXPECT_TRUE(dmReport->RvSystem1->showSetup());
        EXPECT_EQ(dmReport->RvSystem1->defaultDestination(), ReportDestination::File);
        EXPECT_EQ(dmReport->RvSystem1->renderObject(), dmReport->RvRenderPDF1);
        EXPECT_EQ(dmReport->RvSystem1->outputFileName(), file);
    }
}

// The reporting language Arabic: the run has the program's English
// resources and a left-to-right application, and an Arabic session is back
// in Arabic afterwards; an English session stays English, and an Arabic
// session printing English reports keeps its layout.
TEST_F(ReportRunnerTest, TheReportingLanguageArabicRunsWithEnglishResources)
{
    constexpr int English = 1033, Arabic = 1025;
    auto rows = makeList({{"East", "Pens", 2, "10.50"}});
    const struct {
        bool arabicSession;
        bool reportingInArabic;
        Qt::LayoutDirection during;
        int resourcesDuring;
        Qt::LayoutDirection after;
    } cases[] = {
        {true, true, Qt::LeftToRight, English, Qt::RightToLeft},
        {true, false, Qt::RightToLeft, Arabic, Qt::RightToLeft},
        {false, true, Qt::LeftToRight, English, Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.arabicSession) + "/" + std::to_string(c.reportingInArabic));
        if (c.arabicSession) {
            SetArabicMode();
        } else {
            SetEnglishResources();
            ArabicMode = false;
        }
        Globals::PrefRec.App.ReportingLangIsArabic = c.reportingInArabic;
        runSample(2, *rows);
        EXPECT_EQ(observer->direction, c.during);
        EXPECT_EQ(observer->resourceLocale, c.resourcesDuring);
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.after);
        EXPECT_EQ(ArabicMode, c.arabicSession);
    }
    Globals::PrefRec.App.ReportingLangIsArabic = false;
}

// A print job marks the parameters for clearing; the next opener clears
// them before its print sets its own, and only then.
TEST_F(ReportRunnerTest, TheNextOpenerClearsTheLastPrintsParameters)
{
    QFile::copy(sampleFamilyFile("ENG"), ApplicData::ReportsFolder() + QStringLiteral("ENG_ACCOUNTS.orpt"));
    ReportProject& project = *dmReport->RvProject;
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Stock by group"));
    SelectReportProject(1);
    EXPECT_EQ(project.param(QStringLiteral("ReportTitle")), QStringLiteral("Stock by group")) << "no print since";
    auto rows = makeList({{"East", "Pens", 2, "10.50"}});
    runSample(2, *rows);
    ASSERT_TRUE(ClearReportParamsPending);
    EXPECT_EQ(project.param(QStringLiteral("ReportTitle")), QStringLiteral("Stock by group"));
    SelectReportProject(1);
    EXPECT_EQ(project.param(QStringLiteral("ReportTitle")), QString());
    EXPECT_FALSE(ClearReportParamsPending);
}

TEST_F(ReportRunnerTest, AnUnknownReportRunsNothingAndTheProtocolEnds)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    ArabicMode = true;
    NameReportFamilyFile(QStringLiteral("SAMPLES"));
    dmReport->RvProject->open();
    try {
        RunReportWithEnglishResources(QStringLiteral("Trail Balance"), pdfFile("none.pdf"));
        FAIL() << "an unknown report ran";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Trail Balance")));
    }
    EXPECT_FALSE(QFile::exists(pdfFile("none.pdf")));
    EXPECT_FALSE(dmReport->Reporting);
    EXPECT_FALSE(dmReport->RvProject->isOpen());
    EXPECT_FALSE(ClearReportParamsPending);
}

// The sample family in English: each group's count and totals, the list's
// totals in figures and words, and "Page n of N" on every page.
TEST_F(ReportRunnerTest, TheGroupedListPrintsGroupTotalsAndPageCount)
{
    auto rows = makeList({{"East", "Pens", 2, "10.50"},
                          {"East", "Ink", 3, "4.25"},
                          {"North", "Paper", 10, "1000"},
                          {"West", "Clips", 1, "0.75"},
                          {"West", "Tape", 4, "2.00"},
                          {"West", "Glue", 5, "3.00"}});
    dmReport->RvProject->setParam(QStringLiteral("ReportTitle"), QStringLiteral("Stock by group"));
    const QString text = pdfText(runSample(2, *rows));
    const QStringList footers = [&] {
        QStringList lines;
        for (const QString& line : text.split(u'\n'))
            if (line.contains(QStringLiteral("Total of group")))
                lines.append(line.simplified());
        return lines;
    }();
    EXPECT_EQ(footers, (QStringList{"Total of group 2 items 5 14.75", "Total of group 1 items 10 1,000.00",
                                    "Total of group 3 items 10 5.75"}));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total of the list\\s+6 items\\s+25\\s+1,020.50"))));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("One Thousand, Twenty Riyals and Fifty Halala")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stock by group")));

    auto many = makeLongList(600, 5);
    const QString file = runSample(2, *many);
    const int pages = pdfPageCount(file);
    EXPECT_GT(pages, 5);
    const QString manyText = pdfText(file);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(manyText.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    EXPECT_EQ(manyText.count(QStringLiteral("Total of group")), 5);
    EXPECT_EQ(manyText.count(u'\f'), pages);
}

// The Arabic layout comes back in reading order with its words whole,
// the amount in words included.
TEST_F(ReportRunnerTest, TheArabicLayoutReadsBackInLogicalOrder)
{
    auto rows = makeList({{"الرياض", "أقلام حبر", 2, "500"}, {"الرياض", "ورق طباعة", 3, "250"},
                          {"جدة", "مشابك", 1, "500"}});
    dmReport->RvProject->setParam(QStringLiteral("ReportTitle"), QStringLiteral("المخزون حسب المجموعة"));
    const QString file = runSample(1, *rows);
    const QString text = plainText(pdfText(file, {}));
    for (const char* words : {"المخزون حسب المجموعة", "مجموع المجموعة", "مجموع القائمة", "أقلام حبر", "ورق طباعة",
                              "الرياض", "جدة", "1,250.00", "750.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    amount.SetNumber(Money::fromInt(1250));
    // Vowel marks drawn above their letters confuse the reading order of
    // pdftotext; the glyphs in drawing order show every letter and mark of
    // the words, in reading order.
    const auto glyphs = [](QString text) { return plainText(text).remove(QRegularExpression(QStringLiteral("\\s"))); };
    EXPECT_TRUE(glyphs(pdfText(file, {QStringLiteral("-raw")})).contains(glyphs(amount.LingualNumber())))
        << amount.LingualNumber().toStdString();
}

TEST_F(ReportRunnerTest, AmountsInWordsLeaveTheSignOut)
{
    auto rows = makeList({{"A", "refund", 1, "-20.50"}});
    const QString text = pdfText(runSample(2, *rows)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Twenty Riyals and Fifty Halala")));
    EXPECT_TRUE(text.contains(QStringLiteral("-20.50")));
}

}

namespace {

// The spreadsheet export window's chooser lists the open project's reports
// and shows the one clicked with its description.
TEST_F(ReportRunnerTest, TheExportWindowsChooserListsTheProjectsReports)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    ASSERT_TRUE(NameReportFamilyFile(QStringLiteral("SAMPLES")));
    TRptConn window;
    window.show();
    ASSERT_GE(window.lbReport->count(), 1);
    EXPECT_EQ(window.lbReport->item(0)->text(), QStringLiteral("Grouped List"));
    const QRect place = window.lbReport->visualItemRect(window.lbReport->item(0));
    QTest::mouseClick(window.lbReport->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(window.DescMemo->toPlainText(), QStringLiteral("Items by group, with the totals of each group and of the list"));
    EXPECT_EQ(dmReport->RvProject->currentReport(), QStringLiteral("Grouped List"));
}

} // namespace
