// 1,000 pay checks drawn to a PDF file: the check form with a statement of
// ten amounts, drawn on the report canvas and rendered to PDF, against the
// same strings, lines and boxes drawn with QPdfWriter and QPainter directly
// (their places taken from the drawn document, not timed). The checks are
// made in memory: the figures are those of the drawing. Best of three.
//
//   bench_pay_checks

#include "bench/support/RawPdfDrawing.h"
#include "payroll/PayChecks.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Checks = 1000;

std::vector<PayCheckPage> makeChecks()
{
    std::vector<PayCheckPage> checks;
    for (int i = 0; i < Checks; ++i) {
        PayCheckPage page;
        page.CheckId = i + 1;
        page.WrittenFor = QStringLiteral("Employee number %1").arg(i + 1);
        page.Amount = Money::fromDouble(4350.5 + i);
        page.AmountWords = QStringLiteral("Four Thousand Three Hundred Fifty Riyals and Fifty Halalas only");
        page.Sequence = QString::number(1000 + i);
        page.BankName = QStringLiteral("Gulf Bank");
        page.BankAddress1 = QStringLiteral("King Fahd Road");
        page.BankAddress2 = QStringLiteral("Riyadh");
        page.BankIban = QStringLiteral("SA0380000000608010167519");
        page.CompanyName = QStringLiteral("Sample Trading Co");
        page.Date = QStringLiteral("31/03/2019");
        for (int k = 0; k < 10; ++k)
            page.Amounts.push_back({k + 1, QStringLiteral("Head %1").arg(k + 1), k % 3 == 0 ? 1 : 2, Money::fromInt(100 * (k + 1))});
        checks.push_back(page);
    }
    return checks;
}

void drawOurs(const std::vector<PayCheckPage>& checks, const PayCheckOptions& options, ReportDocument& document)
{
    for (const PayCheckPage& check : checks)
        DrawPayCheck(document, check, options);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const std::vector<PayCheckPage> checks = makeChecks();
    PayCheckOptions options;
    options.AddSequence = true;
    options.Signee = QStringLiteral("Finance manager");
    options.IssuedAt = QStringLiteral("Riyadh");

    ReportDocument drawn;
    drawOurs(checks, options, drawn);
    const QList<rawpdf::RawPage> places = rawpdf::placeTexts(drawn);

    double best = 1e9, bestRaw = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        ReportDocument document;
        drawOurs(checks, options, document);
        PdfRenderer().render(document, folder.filePath(QStringLiteral("checks.pdf")));
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        timer.restart();
        rawpdf::drawRaw(drawn, places, folder.filePath(QStringLiteral("raw.pdf")));
        bestRaw = std::min(bestRaw, timer.nsecsElapsed() / 1e9);
    }
    std::printf("%d pay checks to PDF, %d pages: canvas %.2f s, raw QPdfWriter+QPainter %.2f s, ratio %.2fx (goal 1.5x)\n",
                Checks, drawn.pageCount(), best, bestRaw, best / bestRaw);
    return 0;
}
