/*
 * Runs a report from setup to destination. execute lets the user change the proposed setup, stores
 * the choice, has the generator fill a fresh document and passes it to output, which previews,
 * prints or writes it. Canvas reports take the same path through executeCanvas. Windows are
 * reached through one interaction object shared by all ReportSystem instances; a false answer from
 * its status line stops the run with AbortError.
 */
#include "platform/report/ReportSystem.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportTexts.h"

#include <QFileInfo>

namespace {
// Does not hold null, as setInteraction puts the silent base in place of a null argument, so
// interaction() can dereference it.
std::unique_ptr<ReportInteraction>& installedInteraction()
{
    static std::unique_ptr<ReportInteraction> interaction = std::make_unique<ReportInteraction>();
    return interaction;
}

// Runs a handler when the scope ends, also on a failure.
class Finally {
public:
    explicit Finally(std::function<void()> action) : m_action(std::move(action)) {}
    ~Finally()
    {
        if (m_action)
            m_action();
    }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    std::function<void()> m_action;
};
}

bool ReportInteraction::askSetup(ReportSetup&, const ReportSystem&) { return true; }
bool ReportInteraction::showStatus(const QString&, const ReportSystem&) { return true; }
void ReportInteraction::showPreview(std::shared_ptr<const ReportDocument>, const ReportSystem&) {}
void ReportInteraction::fileWritten(const QString&, const ReportSystem&) {}

ReportSystem::ReportSystem(QObject* parent) : QObject(parent) {}
ReportSystem::~ReportSystem() = default;

QList<ReportRenderer*> ReportSystem::renderers() const
{
    // Children come in the order they were added, so the fallback in rendererForFile depends on
    // which renderer is created first.
    return findChildren<ReportRenderer*>(Qt::FindDirectChildrenOnly);
}

ReportRenderer* ReportSystem::rendererForFile(const QString& fileName) const
{
    const QList<ReportRenderer*> all = renderers();
    if (all.isEmpty())
        throw AppError(uiText("The report engine has no file renderer"));
    const QString extension = QFileInfo(fileName).suffix();
    for (ReportRenderer* renderer : all)
        if (renderer->extensions().contains(extension, Qt::CaseInsensitive))
            return renderer;
    return all.first();
}

QString ReportSystem::setupTitle() const { return ReportTexts::text("Report Setup"); }
QString ReportSystem::statusTitle() const { return ReportTexts::text("Report Status"); }
QString ReportSystem::previewTitle() const { return ReportTexts::text("Report Preview"); }

ReportInteraction& ReportSystem::interaction() { return *installedInteraction(); }

void ReportSystem::setInteraction(std::unique_ptr<ReportInteraction> interaction)
{
    installedInteraction() = interaction ? std::move(interaction) : std::make_unique<ReportInteraction>();
}

bool ReportSystem::status(const char* format, int page) const
{
    // The number goes in after the text lookup: "Generating page %p" with 3 becomes "Generating
    // page 3".
    return interaction().showStatus(ReportTexts::text(format).replace(QStringLiteral("%p"), QString::number(page)),
                                    *this);
}

bool ReportSystem::execute(const QString& title, const Generator& generate)
{
    ReportSetup setup{m_destination, m_printerName, 1, m_outputFileName, m_renderObject};
    if (m_showSetup && !interaction().askSetup(setup, *this))
        return false;
    // The choices become the proposal for the next run, even if this one fails later; copies are
    // not kept and start at 1 again.
    m_destination = setup.destination;
    m_printerName = setup.printerName;
    m_outputFileName = setup.fileName;
    m_renderObject = setup.renderer;
    if (setup.destination == ReportDestination::File && setup.fileName.trimmed().isEmpty())
        throw AppError(uiText("No output file name was given"));

    if (onBeforePrint)
        onBeforePrint();
    // Locals die in reverse order: the status ends first, then onAfterPrint runs, also when an
    // exception passes.
    const Finally afterPrint(onAfterPrint);
    const Finally endStatus([] { interaction().endStatus(); });
    // Shared, since a preview may go on showing the document after execute has returned.
    auto document = std::make_shared<ReportDocument>();
    generate(*document, [this](int page) {
        if (!status("Generating page %p", page))
            throw AbortError();
    });
    document->title = title;
    output(setup, document);
    if (m_showSetup && setup.destination == ReportDestination::File) {
        // Takes the status down before the user is told. The endStatus guard calls it again at
        // scope end, so implementations must stand a second call.
        interaction().endStatus();
        interaction().fileWritten(setup.fileName, *this);
    }
    return true;
}

bool ReportSystem::executeCanvas(const QString& title, const std::function<void(ReportCanvas&)>& onPrint)
{
    return execute(title, [&](ReportDocument& document, const std::function<void(int)>& pageStarted) {
        ReportCanvas canvas(document);
        // Page 1 is reported by hand before the canvas gets the callback, so a stop there throws
        // before onPrint draws anything.
        pageStarted(1);
        canvas.setPageStarted(pageStarted);
        onPrint(canvas);
    });
}

void ReportSystem::output(const ReportSetup& setup, const std::shared_ptr<ReportDocument>& document)
{
    switch (setup.destination) {
    case ReportDestination::Preview:
        interaction().showPreview(document, *this);
        break;
    case ReportDestination::Printer:
        printReportDocument(*document, setup.printerName, QString::fromLatin1(PrinterTitle), setup.copies,
                            [this](int page) { return status("Printing page %p", page); });
        break;
    case ReportDestination::File: {
        // A chosen renderer wins over the extension: the HTML renderer writes HTML even to
        // "x.pdf".
        const ReportRenderer* renderer = setup.renderer ? setup.renderer : rendererForFile(setup.fileName);
        renderer->render(*document, setup.fileName);
        break;
    }
    }
}
