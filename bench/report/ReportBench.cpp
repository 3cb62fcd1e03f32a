// The report engine against Qt's PDF writer driven by hand: a 10,000-row
// grouped list (the sample family's "Grouped List") to PDF through the
// engine, and the same strings, lines and boxes drawn at the same places
// with QPdfWriter and QPainter directly.
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "reports/RptShared.h"
#include "bench/support/RawPdfDrawing.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace rawpdf;
// With 40 groups this gives 250 rows to each group, so the list has both group breaks and long
// runs of plain rows.
constexpr int Rows = 10000;
constexpr int Groups = 40;

// Builds the list in memory, already in group order, because the group number grows with the row
// index. The caller owns the set and must keep it alive while the connection made from rows.get()
// is in use.
std::unique_ptr<ClientDataSet> makeRows()
{
    auto rows = std::make_unique<ClientDataSet>();
    rows->fieldDefs().add(QStringLiteral("GROUP_NAME"), FieldType::String, 40);
    rows->fieldDefs().add(QStringLiteral("ITEM_NAME"), FieldType::String, 60);
    rows->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Integer);
    rows->fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
    rows->createDataSet();
    rows->setLogChanges(false);
    // Row 1234 becomes "Group 05" (1234 * 40 / 10000 = 4, plus 1), "Item number 1235", quantity 3
    // and amount "237.34". The last row, 9999, still lands in group 40.
    for (int i = 0; i < Rows; ++i)
        rows->appendRecord({QStringLiteral("Group %1").arg(i * Groups / Rows + 1, 2, 10, QChar(u'0')),
                            QStringLiteral("Item number %1").arg(i + 1), i % 7 + 1,
                            QStringLiteral("%1.%2").arg(i % 997).arg(i % 100, 2, 10, QChar(u'0'))});
    return rows;
}
} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is built, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterReportTextFunctions();
    QTemporaryDir folder;
    auto rows = makeRows();
    ReportDataConnection connection(QStringLiteral("rdcSampleList"), rows.get(), false);
    ReportSystem system;
    new PdfRenderer(&system);
    system.setShowSetup(false);
    system.setDefaultDestination(ReportDestination::File);
    system.setOutputFileName(folder.filePath(QStringLiteral("engine.pdf")));
    ReportProject project(&system);
    project.setProjectFile(QCoreApplication::applicationDirPath() + QStringLiteral("/" ORBLEK_REPORT_SOURCES "/ENG_SAMPLES"));
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Stock by group"));

    // The pages the engine makes, for the raw path's places (not timed).
    std::shared_ptr<const ReportDocument> document;
    // Takes the finished document from a preview instead of showing it. It writes through a
    // reference to main's local variable, so it must not stay installed after main returns.
    struct Keep : ReportInteraction {
        std::shared_ptr<const ReportDocument>& document;
        explicit Keep(std::shared_ptr<const ReportDocument>& d) : document(d) {}
        void showPreview(std::shared_ptr<const ReportDocument> d, const ReportSystem&) override { document = d; }
    };
    ReportSystem::setInteraction(std::make_unique<Keep>(document));
    // One untimed run goes to the preview to hand over the document. The destination must return
    // to File afterwards, or the timed runs would write no PDF.
    system.setDefaultDestination(ReportDestination::Preview);
    project.execute();
    system.setDefaultDestination(ReportDestination::File);
    const QList<RawPage> places = placeTexts(*document);

    double best = 1e9, bestRaw = 1e9;
    // The two paths alternate and each keeps its fastest round. The text places were worked out
    // beforehand, so the raw time holds drawing only.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        project.execute();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        timer.restart();
        drawRaw(*document, places, folder.filePath(QStringLiteral("raw.pdf")));
        bestRaw = std::min(bestRaw, timer.nsecsElapsed() / 1e9);
    }
    std::printf("grouped list to PDF, %d rows, %d pages: engine %.2f s, raw QPdfWriter+QPainter %.2f s, ratio %.2fx (goal 1.5x)\n",
                Rows, document->pageCount(), best, bestRaw, best / bestRaw);
    // Drops Keep before the document it refers to goes out of scope.
    ReportSystem::setInteraction(nullptr);
    return 0;
}
