/*
 * Runs reports from their XML definition to the finished output and checks what comes out. A test
 * writes a definition to a temporary folder, offers rows through a ReportDataConnection that the
 * definition finds by name, and reads back either the laid-out document or the written PDF or
 * HTML. The connection therefore has to live while the report runs. Canvas tests skip the
 * definition and draw straight into a ReportDocument. The setup window is replaced through a
 * static ReportSystem hook, which the tests that use it set back to null.
 */
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataProvider.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A list report over rdcList: a group header, the detail and the group's
// and the list's totals.
const char* const ListDefinition = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project family="TEST" language="English">
  <report name="List" description="The list">
    <title height="0.3"><text param="ReportTitle"/></title>
    <data connection="rdcList">
      <group field="GROUP_NAME">
        <header height="0.2"><text field="GROUP_NAME"/></header>
        <footer height="0.2"><text format="#,##0.00" aggregate="Sum(AMOUNT)"/></footer>
      </group>
      <detail height="0.2"><text field="ITEM_NAME"/></detail>
    </data>
    <summary height="0.2"><text aggregate="Count(*)"/></summary>
  </report>
  <report name="Second" description="Another report"><title height="0.2"><text>second</text></title></report>
</project>
)xml";

// Two ways lead from a definition to a result here: generate() stops after the layout and returns
// the drawn texts, while runToPdf() goes through the project's execute() and a renderer to a file.
class ReportEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // No pointer is kept: the renderers are handed the system, and file output looks them up
        // there.
        new PdfRenderer(&system);
        new HtmlRenderer(&system);
        // Without this, execute() would first ask the setup window; tests about that window turn
        // it on again.
        system.setShowSetup(false);
        project.setProjectFile(write(QStringLiteral("ENG_TEST"), ListDefinition));
    }

    // Writes the file with the extension but returns the path without it, so that the project has
    // to add the extension itself. Writing the same name again replaces the old text. The local
    // QFile closes on return, so the definition is complete on disk before anything loads it.
    QString write(const QString& name, const char* text)
    {
        const QString file = dir.filePath(name + QLatin1StringView(ReportDefinition::Extension));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return dir.filePath(name);
    }

    // The texts the report draws.
    QStringList generate(const QString& report = QStringLiteral("List"))
    {
        // Throws AppError for an unknown report or a missing file, which is why the result of
        // find() below can be dereferenced without a check.
        project.selectReport(report);
        // Loads the definition from disk again instead of taking the project's copy; the project
        // still supplies the parameters.
        const ReportProjectDef definition = ReportDefinition::load(project.fileName());
        ReportDocument document;
        ReportLayout::generate(definition, *definition.find(report),
                               [this](const QString& name) { return project.param(name); }, document, {});
        return documentTexts(document);
    }

    // Prints the currently selected report. Every call writes to the same out.pdf, so a caller
    // must read the file before the next run. A failed run is recorded but the path is still
    // returned.
    QString runToPdf()
    {
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        system.setDefaultDestination(ReportDestination::File);
        system.setOutputFileName(file);
        EXPECT_TRUE(project.execute());
        return file;
    }

    // Members are destroyed in reverse order: the project goes before the system it points to, and
    // the folder with the files goes last.
    QTemporaryDir dir;
    ReportSystem system;
    ReportProject project{&system};
};

TEST_F(ReportEngineTest, GroupsPrintTheirRowsAndTotals)
{
    // The footer adds up its own group, 10.50 + 4.25 = 14.75 for East, and starts again for West,
    // where the format turns 1000 into "1,000.00". The summary counts the rows of the whole list:
    // 3.
    auto rows = makeList({{"East", "Pens", 1, "10.50"}, {"East", "Ink", 1, "4.25"}, {"West", "Paper", 1, "1000"}});
    ReportDataConnection connection(QStringLiteral("rdcList"), rows.get(), false);
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Stock"));
    EXPECT_EQ(generate(), (QStringList{"Stock", "East", "Pens", "Ink", "14.75", "West", "Paper", "1,000.00", "3"}));
}

// The report's lines as a table: each band once (the page header of the
// first page only, no page footer), a band's texts at two heights as two
// lines, each line in reading order with its place, its figures as numbers
// with their formats; a right-to-left report says so.
TEST_F(ReportEngineTest, TheDocumentKeepsItsLinesAsATable)
{
    // The page header names Amount at x 2 before Item at x 0, so the expected order Item, Amount
    // proves that cells are sorted by place and not by their order in the XML. The detail has
    // texts at y 0 and y 0.2, which makes two table lines a row.
    const char* const tableDefinition = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project family="TEST" language="English">
  <report name="Table" description="A long list" direction="rtl">
    <title height="0.3"><text bold="true">Stock</text></title>
    <pageHeader height="0.2"><text x="2" width="1">Amount</text><text x="0" width="2">Item</text></pageHeader>
    <data connection="rdcList">
      <detail height="0.4">
        <text x="0" width="2" field="ITEM_NAME"/>
        <text x="2" width="1" align="right" format="#,##0.00" field="AMOUNT"/>
        <text x="0" y="0.2" width="2" field="GROUP_NAME"/>
        <text x="2" y="0.2" width="1" field="QUANTITY"/>
      </detail>
    </data>
    <summary height="0.2"><text x="2" width="1" bold="true" format="#,##0.00" aggregate="Sum(AMOUNT)"/></summary>
    <pageFooter height="0.2"><text>Page {page}</text></pageFooter>
  </report>
</project>
)xml";
    project.setProjectFile(write(QStringLiteral("ENG_TABLE"), tableDefinition));
    // Sixty details of 0.4 inch need 24 inches, so the report runs over several pages and repeats
    // its page header there, while the table may hold it once.
    auto rows = makeLongList(60, 2);
    ReportDataConnection connection(QStringLiteral("rdcList"), rows.get(), false);
    project.selectReport(QStringLiteral("Table"));
    const ReportProjectDef definition = ReportDefinition::load(project.fileName());
    ReportDocument document;
    ReportLayout::generate(definition, *definition.find(QStringLiteral("Table")), [](const QString&) { return QString(); },
                           document, {});
    ASSERT_GT(document.pageCount(), 1);
    EXPECT_TRUE(document.rightToLeft);
    // The title, the header, two lines a row, the total.
    ASSERT_EQ(document.rows.size(), 2 + 2 * 60 + 1);
    // Shows a cell as its text and its x, such as "Item@0", so one comparison covers both the
    // order and the place.
    const auto texts = [](const ReportRow& row) {
        QStringList cells;
        for (const ReportCell& cell : row)
            cells << QStringLiteral("%1@%2").arg(cell.text).arg(cell.x);
        return cells;
    };
    EXPECT_EQ(texts(document.rows[0]), QStringList{"Stock@0"});
    EXPECT_TRUE(document.rows[0][0].bold);
    EXPECT_EQ(texts(document.rows[1]), (QStringList{"Item@0", "Amount@2"}));
    // The expected figures are read from the dataset's first row, so the cursor has to be there.
    rows->first();
    const QString amount = rows->fieldByName(QStringLiteral("AMOUNT")).asMoney().toString(2);
    const ReportRow& first = document.rows[2];
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].text, QStringLiteral("Item 1"));
    EXPECT_FALSE(first[0].number.has_value());
    // Comparing the optional with a plain double also fails when the cell carries no number.
    EXPECT_EQ(first[1].number, amount.toDouble());
    EXPECT_EQ(first[1].format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(texts(document.rows[3]), (QStringList{"Group 1@0", QStringLiteral("%1@2").arg(rows->fieldByName(QStringLiteral("QUANTITY")).asInteger())}));
    // The quantity has no format in the definition and still counts as a figure.
    EXPECT_TRUE(document.rows[3][1].number.has_value());
    const ReportRow& total = document.rows.last();
    ASSERT_EQ(total.size(), 1);
    EXPECT_TRUE(total[0].bold);
    // A total comes from an aggregate, not a field, and must carry its number as well.
    EXPECT_TRUE(total[0].number.has_value());
    for (const ReportRow& row : document.rows)
        for (const ReportCell& cell : row)
            EXPECT_FALSE(cell.text.startsWith(QStringLiteral("Page"))) << "no page footer";
}

TEST_F(ReportEngineTest, FilteredAndOrderedRowsPrintInThatOrder)
{
    // West's row is hidden by the filter, so it may neither print nor count: the three East rows
    // come sorted as Clips, Ink, Pens, with 3 + 4 + 1 = 8.00 and a count of 3.
    auto rows = makeList({{"East", "Pens", 1, "1"}, {"West", "Paper", 1, "2"}, {"East", "Clips", 1, "3"},
                          {"East", "Ink", 1, "4"}});
    rows->setFilter(QStringLiteral("GROUP_NAME = 'East'"));
    rows->setFiltered(true);
    rows->setIndexFieldNames(QStringLiteral("ITEM_NAME"));
    ReportDataConnection connection(QStringLiteral("rdcList"), rows.get(), false);
    EXPECT_EQ(generate(), (QStringList{"East", "Clips", "Ink", "Pens", "8.00", "3"}));
}

namespace {
// Hands out a list's rows two at a time, as a provider reading in packets.
class TwoAtATime : public DataProvider {
public:
    explicit TwoAtATime(DataPacket rows) : m_rows(std::move(rows)) {}
    // Gives the whole list at once; the reading in parts goes through fetchPacket.
    DataPacket fetch(ClientDataSet&) override { return m_rows; }
    DataPacket fetchPacket(ClientDataSet&, int count, bool restart) override
    {
        // A restart begins again at the first row, otherwise a second reading would start where
        // the last one ended.
        if (restart)
            m_next = 0;
        DataPacket packet;
        // The fields go with each packet, also with one that has no rows.
        packet.fields = m_rows.fields;
        // Stops at the count or at the end of the list, whichever comes first. Four rows asked for
        // two at a time give 2, 2 and then an empty packet.
        for (int n = 0; n < count && m_next < m_rows.rows.size(); ++n)
            packet.rows.push_back(m_rows.rows[m_next++]);
        return packet;
    }
    // Printing changes no rows, so there is nothing to write back.
    int applyUpdates(ClientDataSet&, int) override { return 0; }

private:
    DataPacket m_rows;
    // Index of the next row to hand out; it never passes the number of rows.
    size_t m_next = 0;
};
}

// A list read in packets prints whole, each group once, its total over all
// its rows, also where a group runs past the rows read so far.
TEST_F(ReportEngineTest, AListReadInPacketsPrintsWhole)
{
    // East has three rows, so the first packet ends inside the group: Clips arrives with the
    // second, and the total must still be 1 + 2 + 3 = 6.00 under a single header. The provider
    // holds its own packet, since the list made here is gone after this statement. It is declared
    // before the dataset that points to it and so outlives it.
    TwoAtATime provider(makeList({{"East", "Pens", 1, "1"}, {"East", "Ink", 1, "2"}, {"East", "Clips", 1, "3"},
                                  {"West", "Paper", 1, "4"}})
                            ->data());
    ClientDataSet rows;
    rows.setProvider(&provider);
    // Set before open(), so that opening reads the first two rows and not the whole list.
    rows.setPacketRecords(2);
    rows.open();
    ReportDataConnection connection(QStringLiteral("rdcList"), &rows, false);
    EXPECT_EQ(generate(), (QStringList{"East", "Pens", "Ink", "Clips", "6.00", "West", "Paper", "4.00", "4"}));
}

// A connection that keeps state leaves the cursor where the report left it
// (the last row); any other puts the row back, and closes a closed dataset.
TEST_F(ReportEngineTest, ConnectionsKeepOrRestoreTheDataSet)
{
    for (const bool keepsState : {false, true}) {
        SCOPED_TRACE(keepsState);
        auto rows = makeList({{"A", "one", 1, "1"}, {"A", "two", 1, "1"}, {"B", "three", 1, "1"}});
        // Row 2 is neither the first nor the last, so a cursor put back can be told from one that
        // was reset or left at the end.
        rows->setRecNo(2);
        ReportDataConnection connection(QStringLiteral("rdcList"), rows.get(), keepsState);
        generate();
        EXPECT_EQ(rows->recNo(), keepsState ? 3 : 2);
        EXPECT_EQ(rows->fieldByName(QStringLiteral("ITEM_NAME")).asString(), keepsState ? "three" : "two");
        // The dataset's controls must be on again after the report, whichever way the cursor is
        // treated.
        EXPECT_FALSE(rows->controlsDisabled());
    }
    auto closed = makeList({{"A", "one", 1, "1"}});
    // The report has to open this dataset to print it, and then leave it closed as it was.
    closed->close();
    ReportDataConnection connection(QStringLiteral("rdcList"), closed.get(), false);
    EXPECT_EQ(generate(), (QStringList{"A", "one", "1.00", "1"}));
    EXPECT_FALSE(closed->active());
}

TEST_F(ReportEngineTest, AConnectionWithoutDataSetPrintsEmptyBands)
{
    ReportDataConnection connection(QStringLiteral("rdcList"), nullptr, true);
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Nothing yet"));
    // Neither a group nor a total leaves a text, not even a count of zero; the title remains, and
    // the PDF still has its one page.
    EXPECT_EQ(generate(), QStringList{"Nothing yet"});
    EXPECT_EQ(pdfPageCount(runToPdf()), 1);
    // Given at run time, it prints the rows.
    auto rows = makeList({{"A", "one", 1, "2.50"}});
    // The same connection object now gets rows, and the next run uses them without the project
    // being opened again.
    connection.setDataSet(rows.get());
    EXPECT_EQ(generate(), (QStringList{"Nothing yet", "A", "one", "2.50", "1"}));
}

TEST_F(ReportEngineTest, ParametersSurviveCloseAndOpenUntilCleared)
{
    // The definition names rdcList, so a connection of that name must exist for the report to run,
    // even one without rows.
    ReportDataConnection connection(QStringLiteral("rdcList"), nullptr, true);
    project.open();
    // The definition asks for ReportTitle: parameter names match without regard to letter case.
    project.setParam(QStringLiteral("REPORTTITLE"), QStringLiteral("Kept over a reopen"));
    project.close();
    EXPECT_FALSE(project.isOpen());
    project.open();
    EXPECT_TRUE(pdfText(runToPdf()).contains(QStringLiteral("Kept over a reopen")));
    // Parameters belong to the project object and not to the open file, so clearing them is the
    // step that removes the title.
    project.clearParams();
    EXPECT_FALSE(pdfText(runToPdf()).contains(QStringLiteral("Kept over a reopen")));
}

TEST_F(ReportEngineTest, ProjectListsAndSelectsReportsByFullName)
{
    // No open() comes first: asking for the list is enough to read the file. The names come in the
    // order of the definition.
    EXPECT_EQ(project.reportList(), (QStringList{"List", "Second"}));
    EXPECT_EQ(project.reportDescription(QStringLiteral("second")), "Another report");
    EXPECT_EQ(project.currentReport(), "List");
    // Any letter case selects the report, but the project then gives the name as the definition
    // spells it.
    project.selectReport(QStringLiteral("SECOND"));
    EXPECT_EQ(project.currentReport(), "Second");
    // Opening anew makes the first report current.
    project.close();
    project.open();
    EXPECT_EQ(project.currentReport(), "List");
}

TEST_F(ReportEngineTest, AnUnknownReportIsRefusedAndNothingRuns)
{
    bool printed = false;
    system.onBeforePrint = [&] { printed = true; };
    // Selects a report other than the first, so that a kept selection can be told from a fall back
    // to "List".
    project.selectReport(QStringLiteral("Second"));
    try {
        project.selectReport(QStringLiteral("Journal Voutcher"));
        FAIL() << "an unknown report was selected";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Journal Voutcher")));
    }
    EXPECT_EQ(project.currentReport(), "Second");
    EXPECT_FALSE(printed);
}

TEST_F(ReportEngineTest, AMissingProjectFileNamesTheFile)
{
    // Setting the path does not touch the disk; the missing file is noticed when a report is
    // selected, so this line stays outside the try.
    project.setProjectFile(dir.filePath(QStringLiteral("ENG_NONE")));
    try {
        project.selectReport(QStringLiteral("List"));
        FAIL() << "a missing file opened";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Report file was not found")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("ENG_NONE.orpt")));
    }
    EXPECT_FALSE(project.isOpen());
}

// The extension goes on when the file's own name has none, even in a
// folder whose name has a dot (such as ~/.local/share).
TEST_F(ReportEngineTest, TheExtensionFollowsTheFileNameAlone)
{
    // A name that already ends in the extension does not get it twice, and an empty name stays
    // empty instead of becoming a bare ".orpt".
    const struct {
        const char* projectFile;
        const char* fileName;
    } cases[] = {{"/home/u/.local/share/Reports/ENG_SALES", "/home/u/.local/share/Reports/ENG_SALES.orpt"},
                 {"/opt/Reports/ARB_SALES", "/opt/Reports/ARB_SALES.orpt"},
                 {"/opt/Reports/ENG_SALES.orpt", "/opt/Reports/ENG_SALES.orpt"},
                 {"", ""}};
    for (const auto& c : cases) {
        project.setProjectFile(QString::fromLatin1(c.projectFile));
        EXPECT_EQ(project.fileName(), QString::fromLatin1(c.fileName));
    }
}

TEST_F(ReportEngineTest, FaultyDefinitionsNameTheFileAndLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<report/>", "no <project>"},
        {"<project>\n<report/>\n</project>", "line 2: <report> needs name"},
        {"<project>\n<report name='A'>\n<title height='x'/></report></project>", "line 3: height=\"x\""},
        {"<project>\n<report name='A'>\n<title><text field='A' param='B'/></title></report></project>",
         "line 3: a text has one value"},
        {"<project>\n<report name='A'>\n<detail/></report></project>", "line 3: unknown element <detail>"},
        {"<project>\n<report name='A'>\n<title><text colour='red'/></title></report></project>",
         "line 3: unknown attribute colour"},
        {"<project><report name='A'/>\n<report name='a'/></project>", "line 2: a second report named"},
        {"<project><report name='A'>\n<title>", "line 2"},
    };
    for (const auto& c : cases) {
        try {
            // The definition is parsed from memory; the name given here serves the message and no
            // such file exists.
            ReportDefinition::parse(c.text, QStringLiteral("ENG_BAD.orpt"));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("ENG_BAD.orpt, line"))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.message))) << error.message().toStdString();
        }
    }
}

TEST_F(ReportEngineTest, ReportFaultsNameTheReportAndLine)
{
    auto rows = makeList({{"A", "one", 1, "1"}});
    const char* const unknownField = R"xml(<project><report name="R">
      <data connection="rdcList"><detail><text field="NO_SUCH_FIELD"/></detail></data></report></project>)xml";
    const char* const unknownConnection = R"xml(<project><report name="R">
      <data connection="rdcNone"/></report></project>)xml";
    ReportDataConnection connection(QStringLiteral("rdcList"), rows.get(), false);
    for (const auto& [text, message] : {std::pair{unknownField, "no field NO_SUCH_FIELD"},
                                        std::pair{unknownConnection, "no report data connection rdcNone"}}) {
        project.setProjectFile(write(QStringLiteral("ENG_FAULT"), text));
        try {
            generate(QStringLiteral("R"));
            ADD_FAILURE() << message;
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("Report \"R\""))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("line 2"))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(message))) << error.message().toStdString();
        }
    }
    // The error leaves the layout midway, and the dataset's controls must still have been switched
    // on again.
    EXPECT_FALSE(rows->controlsDisabled());
}

TEST_F(ReportEngineTest, DataConnectionsAreFoundByNameWithoutLetterCase)
{
    {
        // The connection registers its name when built and gives it up when the block ends, after
        // which find() returns null. A second one whose name differs in letter case alone is
        // refused with an AppError while the first lives.
        ReportDataConnection connection(QStringLiteral("rdcCompany"), nullptr, false);
        EXPECT_EQ(ReportDataConnection::find(QStringLiteral("RDCCOMPANY")), &connection);
        EXPECT_THROW(ReportDataConnection(QStringLiteral("rdccompany"), nullptr, false), AppError);
    }
    EXPECT_EQ(ReportDataConnection::find(QStringLiteral("rdcCompany")), nullptr);
}

// File output picks its renderer by the extension, letter case ignored.
TEST_F(ReportEngineTest, FileOutputPicksTheRendererByExtension)
{
    // A name without an extension falls to the PDF renderer.
    const struct {
        const char* file;
        const char* renderer;
    } cases[] = {{"inv.HTML", "Web Page (HTML)"}, {"inv.html", "Web Page (HTML)"}, {"inv.Htm", "Web Page (HTML)"},
                 {"inv.pdf", "PDF Document (PDF)"}, {"inv", "PDF Document (PDF)"}};
    for (const auto& c : cases)
        EXPECT_EQ(system.rendererForFile(QString::fromLatin1(c.file))->displayName(), QString::fromLatin1(c.renderer));
}

TEST_F(ReportEngineTest, HtmlOutputKeepsTextsAndTheirDirection)
{
    // The direction stands on the project and not on the report, so finding it in the page shows
    // that the report inherits it. The XML reader turns the escaped ampersand into a plain one,
    // and the HTML writer has to escape it again.
    const char* const arabic = R"xml(<project direction="rtl"><report name="R">
      <title height="0.3"><text>مجموع &amp; الكمية</text><line x1="0" y1="0.2" x2="2" y2="0.2"/></title>
      </report></project>)xml";
    project.setProjectFile(write(QStringLiteral("ARB_HTML"), arabic));
    project.selectReport(QStringLiteral("R"));
    system.setDefaultDestination(ReportDestination::File);
    system.setOutputFileName(dir.filePath(QStringLiteral("page.HTML")));
    // With no renderer set, the file's extension decides, here in capitals.
    system.setRenderObject(nullptr);
    ASSERT_TRUE(project.execute());
    QFile html(dir.filePath(QStringLiteral("page.HTML")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("dir=\"rtl\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("مجموع &amp; الكمية")));
    EXPECT_TRUE(text.contains(QStringLiteral("<line ")));
}

TEST_F(ReportEngineTest, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft)
{
    ReportDataConnection connection(QStringLiteral("rdcList"), nullptr, true);
    // Counts the calls, because the after-print hook has to run exactly once even when the file
    // cannot be written; code that cleans up there relies on it.
    int afterPrint = 0;
    system.onAfterPrint = [&] { ++afterPrint; };
    system.setDefaultDestination(ReportDestination::File);
    // None of these folders exist, and the run must not create them to get its file written.
    const QString file = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    system.setOutputFileName(file);
    try {
        project.execute();
        FAIL() << "the file was written";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
    }
    EXPECT_EQ(afterPrint, 1);
    EXPECT_FALSE(QFile::exists(file));
}

// A report drawn in code: texts on the base line, tabs, centred texts, new
// pages and the right-to-left mirror.
TEST_F(ReportEngineTest, TheCanvasPlacesTextsInInches)
{
    ReportDocument document;
    // Margins of half an inch on each side; positions given to the canvas are still measured from
    // the page's edge.
    ReportCanvas canvas(document, 0.5, 0.5, 0.5, 0.5);
    canvas.setFont(QStringLiteral("DejaVu Sans"), 10);
    // Each printTab goes to the next tab in the order they were set, so old tabs must go first for
    // "Cash" to land at 1.0 and the amount at 6.0.
    canvas.clearTabs();
    canvas.setTab(1.0, ReportJustify::Left, 2.0);
    canvas.setTab(6.0, ReportJustify::Right, 1.5);
    canvas.printTab(QStringLiteral("Cash"));
    canvas.printTab(QStringLiteral("1,250.00"));
    canvas.printCenter(QStringLiteral("Title"), 4.0);
    // The y position is the base line, so the top of a text lies one ascent above it. Printing on
    // tabs leaves it where it was.
    const double firstLine = canvas.yPos();
    canvas.newLine();
    EXPECT_NEAR(canvas.yPos() - firstLine, canvas.lineHeight(), 1e-9);
    // A new line also takes x back to the left margin.
    EXPECT_DOUBLE_EQ(canvas.xPos(), 0.5);
    // The mirrored text gets a page of its own, where it is the first item.
    canvas.newPage();
    EXPECT_EQ(document.pageCount(), 2);
    canvas.setRightToLeft(true);
    canvas.printLeft(QStringLiteral("نص"), 1.0);

    const auto& items = document.pages[0].items;
    ASSERT_EQ(items.size(), 3);
    const auto& cash = std::get<ReportText>(items[0]);
    const auto& amount = std::get<ReportText>(items[1]);
    const auto& title = std::get<ReportText>(items[2]);
    EXPECT_DOUBLE_EQ(cash.rect.left(), 1.0);
    EXPECT_DOUBLE_EQ(cash.rect.width(), 2.0);
    // A right-justified tab keeps its box, from 6.0 to 7.5; the alignment moves the text inside
    // it, not the rectangle.
    EXPECT_DOUBLE_EQ(amount.rect.left(), 6.0);
    EXPECT_TRUE(amount.alignment & Qt::AlignRight);
    EXPECT_NEAR(title.rect.center().x(), 4.0, 1e-9);
    EXPECT_NEAR(cash.rect.top(), firstLine - canvas.ascent(), 1e-9);
    const auto& mirrored = std::get<ReportText>(document.pages[1].items[0]);
    // Mirroring turns 1 inch from the left edge into 1 inch from the right edge, so the text ends
    // there and grows to the left.
    EXPECT_NEAR(mirrored.rect.right(), document.pageSize.width() - 1.0, 1e-9);
    EXPECT_TRUE(mirrored.rightToLeft);
}

// In a right-to-left report a text without a right-to-left letter reads
// left to right, in its mirrored place: a phone number keeps its plus sign
// before its figures and an amount its minus ("966114402001+" and
// "1,500.00-" before); a text with an Arabic word stays right to left.
TEST_F(ReportEngineTest, ARightToLeftReportKeepsFiguresAndLatinNamesLeftToRight)
{
    ReportDocument document;
    ReportCanvas canvas(document, 0.5, 0.5, 0.5, 0.5);
    canvas.setRightToLeft(true);
    // One right-to-left letter anywhere decides: the last case starts with a plus sign and digits,
    // yet its Arabic word makes it right to left. Digits, signs and brackets alone do not.
    const struct {
        const char* text;
        bool rightToLeft;
    } cases[] = {{"+966114402001", false}, {"-1,500.00", false}, {"ABC Trading", false}, {"(12)", false},
                 {"نص", true}, {"شركة ABC", true}, {"+966 هاتف", true}};
    for (const auto& c : cases)
        canvas.printLeft(QString::fromUtf8(c.text), 1.0);
    const auto& items = document.pages[0].items;
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& text = std::get<ReportText>(items[i]);
        EXPECT_EQ(text.rightToLeft, cases[i].rightToLeft) << cases[i].text;
        // The direction changes how the text reads and not where it stands, so all cases share the
        // mirrored right edge.
        EXPECT_NEAR(text.rect.right(), document.pageSize.width() - 1.0, 1e-9) << cases[i].text;
    }
}

// A text printed again in another font is measured in that font: a
// right-aligned figure in a plain line and in a bold total line ends at
// the same edge in each.
TEST_F(ReportEngineTest, EqualTextsInOtherFontsKeepTheirOwnWidths)
{
    ReportDocument document;
    ReportCanvas canvas(document, 0.5, 0.5, 0.5, 0.5);
    const QString figure = QStringLiteral("1,234,567.89");
    struct Case {
        double points;
        bool bold;
    };
    // The last case repeats the first after two other fonts. A width remembered by text alone
    // would give the bold or the 14 point width here.
    const Case cases[] = {{8, false}, {8, true}, {14, false}, {8, false}};
    for (const Case& c : cases) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(c.points);
        font.setBold(c.bold);
        canvas.setFont(font);
        // The metrics work in dots at MeasureDpi; dividing by it gives inches, the unit of the
        // canvas.
        const double expected = ReportMetrics::metrics(font).horizontalAdvance(figure) / ReportMetrics::MeasureDpi;
        EXPECT_DOUBLE_EQ(canvas.textWidth(figure), expected) << c.points << (c.bold ? " bold" : "");
        canvas.printRight(figure, 7.0);
        const auto& text = std::get<ReportText>(document.pages.last().items.last());
        // The text starts at 7.0 less its width, so a wrong width would shift its left edge while
        // the right edge still looked correct.
        EXPECT_NEAR(text.rect.right(), 7.0, 1e-9);
        EXPECT_NEAR(text.rect.width(), expected, 1e-9);
        canvas.newLine();
    }
}

TEST_F(ReportEngineTest, CodeDrawnReportsRunThroughTheEngine)
{
    int pages = 0;
    system.setDefaultDestination(ReportDestination::File);
    system.setOutputFileName(dir.filePath(QStringLiteral("canvas.pdf")));
    ASSERT_TRUE(system.executeCanvas(QStringLiteral("Statement"), [&](ReportCanvas& canvas) {
        // The canvas exists only inside this callback, so the handler is set here. It runs for
        // pages begun with newPage() and not for the first, which explains the count of pages - 1
        // below.
        canvas.onNewPage = [&](ReportCanvas& c) { c.print(QStringLiteral("Continued")); };
        for (int i = 0; i < 150; ++i) {
            // Asked before each line is printed, so that a line moves to a new page instead of
            // running over the bottom edge.
            if (canvas.lineFitsNot())
                canvas.newPage();
            canvas.print(QStringLiteral("Line %1").arg(i + 1));
            canvas.newLine();
        }
        // The number of the page being drawn at the end is the number of pages, to be compared
        // with the written PDF.
        pages = canvas.pageNumber();
    }));
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("canvas.pdf"))), pages);
    const QString text = pdfText(dir.filePath(QStringLiteral("canvas.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 150")));
    EXPECT_EQ(text.count(QStringLiteral("Continued")), pages - 1);
}

// A report the user sends to a file in the setup window says where it was
// written; a file a print writes for itself, without the setup window, is
// not told, nor is a run to the preview.
TEST_F(ReportEngineTest, AFileChosenInTheSetupIsToldWhereItWasWritten)
{
    // Stands in for the user: askSetup writes the chosen destination and file into the setup, as
    // the window would, and true lets the run go on. Every path told afterwards is kept in order.
    struct Recorder : ReportInteraction {
        ReportDestination destination;
        QString file;
        QStringList told;
        bool askSetup(ReportSetup& setup, const ReportSystem&) override
        {
            setup.destination = destination;
            setup.fileName = file;
            return true;
        }
        // Shows no window, so the preview case ends at once.
        void showPreview(std::shared_ptr<const ReportDocument>, const ReportSystem&) override {}
        void fileWritten(const QString& fileName, const ReportSystem&) override { told.append(fileName); }
    };
    ReportDataConnection connection(QStringLiteral("rdcList"), nullptr, true);
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    // The message needs both the setup window and a file destination; either one alone leaves the
    // list empty.
    const struct {
        const char* what;
        bool showSetup;
        ReportDestination destination;
        QStringList told;
    } cases[] = {{"a file chosen in the setup", true, ReportDestination::File, {file}},
                 {"a file written without the setup", false, ReportDestination::File, {}},
                 {"the preview", true, ReportDestination::Preview, {}}};
    for (const auto& c : cases) {
        // A new recorder for each case, so that paths told in one do not show up in the next.
        auto recorder = std::make_unique<Recorder>();
        recorder->destination = c.destination;
        recorder->file = file;
        // Taken before the move, as the pointer is empty afterwards. The object lives on in
        // ReportSystem until the next setInteraction, so it is read before then.
        Recorder& seen = *recorder;
        ReportSystem::setInteraction(std::move(recorder));
        system.setShowSetup(c.showSetup);
        system.setDefaultDestination(c.destination);
        system.setOutputFileName(file);
        system.setRenderObject(nullptr);
        EXPECT_TRUE(project.execute()) << c.what;
        EXPECT_EQ(seen.told, c.told) << c.what;
    }
    // The interaction is static and outlasts this fixture; without the reset later tests would
    // meet this recorder.
    ReportSystem::setInteraction(nullptr);
    EXPECT_TRUE(QFile::exists(file));
}

// A cancelled setup window runs nothing.
TEST_F(ReportEngineTest, CancellingTheSetupRunsNothing)
{
    // Overrides the question alone, since a cancelled run reaches neither the preview nor the
    // written file.
    struct Cancel : ReportInteraction {
        bool askSetup(ReportSetup&, const ReportSystem&) override { return false; }
    };
    ReportSystem::setInteraction(std::make_unique<Cancel>());
    // The fixture has switched the setup off; without this the run would not ask and could not be
    // cancelled.
    system.setShowSetup(true);
    bool printed = false;
    system.onBeforePrint = [&] { printed = true; };
    // Cancelling is an ordinary result, false and not an exception, and it comes before the
    // before-print hook.
    EXPECT_FALSE(project.execute());
    EXPECT_FALSE(printed);
    ReportSystem::setInteraction(nullptr);
}

}
