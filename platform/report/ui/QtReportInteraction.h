#pragma once

#include "platform/report/ReportSystem.h"

#include <QPointer>

class QWidget;
class ReportStatusWindow;

// The report engine's windows on Qt: the setup dialog (modal), the status
// window while pages are generated or printed (with a Stop button), and the
// preview window (not modal; it frees itself when closed). The status and
// preview windows belong to the modal window open when they come, so that
// they take input while it is open. Installed once by
// the program: ReportSystem::setInteraction(std::make_unique<QtReportInteraction>()).
class QtReportInteraction : public ReportInteraction {
public:
    QtReportInteraction();
    ~QtReportInteraction() override;

    bool askSetup(ReportSetup& setup, const ReportSystem& system) override;
    bool showStatus(const QString& text, const ReportSystem& system) override;
    void endStatus() override;
    void showPreview(std::shared_ptr<const ReportDocument> document, const ReportSystem& system) override;
    // An information box: "The report was saved as" and the file's path.
    void fileWritten(const QString& fileName, const ReportSystem& system) override;

    // The preview window shown last, while it is open.
    QWidget* lastPreview() const { return m_lastPreview; }

private:
    QPointer<ReportStatusWindow> m_status;
    QPointer<QWidget> m_lastPreview;
};

// Prints an image of the window, scaled to fit one page and centred on it,
// on the named printer (empty: the program's default printer), or into the
// PDF file pdfFile when one is named. A printer that cannot start raises
// AppError.
void printWindowToPage(QWidget& window, const QString& printerName, const QString& pdfFile = {});
