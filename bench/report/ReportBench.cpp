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

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Rows = 10000;
constexpr int Groups = 40;
constexpr double Dpi = 1200;

std::unique_ptr<ClientDataSet> makeRows()
{
    auto rows = std::make_unique<ClientDataSet>();
    rows->fieldDefs().add(QStringLiteral("GROUP_NAME"), FieldType::String, 40);
    rows->fieldDefs().add(QStringLiteral("ITEM_NAME"), FieldType::String, 60);
    rows->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Integer);
    rows->fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
    rows->createDataSet();
    rows->setLogChanges(false);
    for (int i = 0; i < Rows; ++i)
        rows->appendRecord({QStringLiteral("Group %1").arg(i * Groups / Rows + 1, 2, 10, QChar(u'0')),
                            QStringLiteral("Item number %1").arg(i + 1), i % 7 + 1,
                            QStringLiteral("%1.%2").arg(i % 997).arg(i % 100, 2, 10, QChar(u'0'))});
    return rows;
}

// One text of the document as the raw path draws it: at its base-line point.
struct PlacedText {
    QPointF point;
    int font;
    QString text;
};

struct RawPage {
    QList<PlacedText> texts;
    QList<ReportItem> shapes;
};

QList<RawPage> placeTexts(const ReportDocument& document)
{
    QList<RawPage> pages;
    for (const ReportPage& page : document.pages) {
        RawPage raw;
        for (const ReportItem& item : page.items) {
            const auto* text = std::get_if<ReportText>(&item);
            if (!text) {
                raw.shapes.append(item);
                continue;
            }
            const QFontMetricsF metrics = ReportMetrics::metrics(document.fonts().at(text->font));
            const double width = metrics.horizontalAdvance(text->text) / Dpi;
            double x = text->rect.left();
            if (text->alignment & Qt::AlignRight)
                x = text->rect.right() - width;
            else if (text->alignment & Qt::AlignHCenter)
                x = text->rect.center().x() - width / 2;
            raw.texts.append({QPointF(x * Dpi, text->rect.top() * Dpi + metrics.ascent()), text->font, text->text});
        }
        pages.append(raw);
    }
    return pages;
}

void drawRaw(const ReportDocument& document, const QList<RawPage>& pages, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(int(Dpi));
    writer.setPageSize(QPageSize(document.pageSize, QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const ReportItem& shape : pages[i].shapes) {
            if (const auto* line = std::get_if<ReportLine>(&shape)) {
                painter.setPen(QPen(Qt::black, line->width * Dpi));
                painter.drawLine(line->line.p1() * Dpi, line->line.p2() * Dpi);
            } else if (const auto* box = std::get_if<ReportBox>(&shape)) {
                const QRectF r(box->rect.topLeft() * Dpi, box->rect.size() * Dpi);
                painter.fillRect(r, box->fill);
            }
        }
        painter.setPen(Qt::black);
        int font = -1;
        for (const PlacedText& text : pages[i].texts) {
            if (text.font != font) {
                painter.setFont(document.fonts().at(text.font));
                font = text.font;
            }
            painter.drawText(text.point, text.text);
        }
    }
}
}

int main(int argc, char** argv)
{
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
    struct Keep : ReportInteraction {
        std::shared_ptr<const ReportDocument>& document;
        explicit Keep(std::shared_ptr<const ReportDocument>& d) : document(d) {}
        void showPreview(std::shared_ptr<const ReportDocument> d, const ReportSystem&) override { document = d; }
    };
    ReportSystem::setInteraction(std::make_unique<Keep>(document));
    system.setDefaultDestination(ReportDestination::Preview);
    project.execute();
    system.setDefaultDestination(ReportDestination::File);
    const QList<RawPage> places = placeTexts(*document);

    double best = 1e9, bestRaw = 1e9;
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
    ReportSystem::setInteraction(nullptr);
    return 0;
}
