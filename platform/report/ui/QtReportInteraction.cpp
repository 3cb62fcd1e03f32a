#include "platform/report/ui/QtReportInteraction.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/report/PrintUtil.h"
#include "platform/report/ReportTexts.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "platform/report/ui/ReportSetupDialog.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Marks the engine's own status and preview windows.
constexpr const char* ReportWindowMark = "orblekReportWindow";

// The window the report's own windows belong to: the modal window open now
// (while it is open, a window outside it takes no input: a preview opened
// from the work book could not even be closed), else the active one. Never
// a status or preview window of a run before: freed when closed, it would
// take the new window with it.
QWidget* reportWindowOwner()
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    while (owner && owner->property(ReportWindowMark).toBool())
        owner = owner->parentWidget();
    return owner;
}

// A report's window reads in its owner's direction: a report run with
// English resources turns the program's default direction to left to
// right while an Arabic screen asks for it.
void takeOwnersDirection(QWidget& window)
{
    if (QWidget* owner = window.parentWidget())
        window.setLayoutDirection(owner->window()->layoutDirection());
}
}

// The status window ("Report Status"): the status line and a Stop button.
class ReportStatusWindow : public QWidget {
public:
    ReportStatusWindow(const QString& title, QWidget* owner) : QWidget(owner, Qt::Dialog)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        m_label = new QLabel(this);
        m_label->setMinimumWidth(260);
        auto* stop = new QPushButton(ReportTexts::text("Stop"), this);
        connect(stop, &QPushButton::clicked, this, [this] { stopped = true; });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(stop, 0, Qt::AlignHCenter);
    }
    void setText(const QString& text) { m_label->setText(text); }
    bool stopped = false;

private:
    QLabel* m_label;
};

QtReportInteraction::QtReportInteraction() = default;

QtReportInteraction::~QtReportInteraction()
{
    endStatus();
}

bool QtReportInteraction::askSetup(ReportSetup& setup, const ReportSystem& system)
{
    ReportSetupDialog dialog(setup, system, reportWindowOwner());
    takeOwnersDirection(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setup = dialog.setup();
    return true;
}

bool QtReportInteraction::showStatus(const QString& text, const ReportSystem& system)
{
    // The window of a run before, closed and waiting to be freed, is not
    // this run's: freed during this run, it would read as a stop.
    if (m_status && !m_status->isVisible())
        m_status = nullptr;
    if (!m_status) {
        m_status = new ReportStatusWindow(system.statusTitle(), reportWindowOwner());
        m_status->setProperty(ReportWindowMark, true);
        takeOwnersDirection(*m_status);
        m_status->show();
    }
    m_status->setText(text);
    QCoreApplication::processEvents();
    return m_status && !m_status->stopped;
}

void QtReportInteraction::endStatus()
{
    if (m_status)
        m_status->close();
}

void QtReportInteraction::showPreview(std::shared_ptr<const ReportDocument> document, const ReportSystem&)
{
    auto* preview = new ReportPreviewWindow(std::move(document), reportWindowOwner());
    preview->setProperty(ReportWindowMark, true);
    takeOwnersDirection(*preview);
    preview->show();
    preview->raise();
    m_lastPreview = preview;
}

void QtReportInteraction::fileWritten(const QString& fileName, const ReportSystem&)
{
    Dialogs::instance().showMessage(DialogKind::Information, {},
                                    uiText("The report was saved as") + u'\n' + isolatedLeftToRight(fileName));
}

void printWindowToPage(QWidget& window, const QString& printerName, const QString& pdfFile)
{
    const QPixmap image = window.grab();
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.isEmpty() ? PrintUtil::DefaultPrinterName() : printerName;
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    } else if (!name.isEmpty()) {
        printer.setPrinterName(name);
    }
    printer.setDocName(window.windowTitle());
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(PrintUtil::PrinterStartFailure(printer, pdfFile.isEmpty() ? name : QString()));
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft() + QPoint((page.width() - size.width()) / 2, 0), size), image);
    painter.end();
}
