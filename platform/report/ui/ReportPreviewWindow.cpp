/*
 * Paints one page of a shared report document into an image, which a label inside a scroll area
 * shows. The paging and zoom buttons go through showPage and setZoom, which clamp the requested
 * value, store it in m_page or m_zoom and call render to paint afresh. Printing bypasses that
 * image and hands the whole document to printReportDocument, so the zoom has no effect on paper.
 */
#include "platform/report/ui/ReportPreviewWindow.h"

#include "platform/core/AppError.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "platform/report/ReportTexts.h"
#include "platform/ui/DialogSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportDocument> document, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)), m_zoom(ReportSystem::PreviewZoom)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ReportTexts::text("Report Preview"));
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* text, auto slot) {
        auto* b = new QPushButton(ReportTexts::text(text), this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("First page", [this] { showPage(1); });
    button("Prior page", [this] { showPage(m_page - 1); });
    button("Next page", [this] { showPage(m_page + 1); });
    button("Last page", [this] { showPage(pageCount()); });
    m_pageLabel = new QLabel(this);
    buttons->addWidget(m_pageLabel);
    button("Zoom in", [this] { setZoom(m_zoom + 25); });
    button("Zoom out", [this] { setZoom(m_zoom - 25); });
    button("Print", [this] { print(); });
    button("Close", [this] { close(); });
    buttons->addStretch();

    // Created without a parent because setWidget makes the scroll area its owner.
    m_image = new QLabel;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    m_scroll->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    // Must come last: render writes to m_pageLabel and m_image.
    render();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::pageCount() const { return m_document->pageCount(); }

void ReportPreviewWindow::showPage(int page)
{
    // The inner qMax keeps the upper bound at 1 for a document without pages. On page 12 of 12,
    // "Next page" asks for 13 and stays on 12.
    m_page = qBound(1, page, qMax(1, pageCount()));
    render();
}

void ReportPreviewWindow::setZoom(int percent)
{
    // At 25 percent, "Zoom out" asks for 0 and stays at 25.
    m_zoom = qBound(25, percent, 400);
    render();
}

QString ReportPreviewWindow::pageText() const
{
    return ReportTexts::text("Page %1 of %2").arg(m_page).arg(pageCount());
}

void ReportPreviewWindow::render()
{
    m_pageLabel->setText(pageText());
    if (pageCount() == 0) {
        m_image->clear();
        return;
    }
    // The page size is in inches: at 96 dots per inch and 150 percent, dpi is 144, and a page 8.5
    // wide takes 1224 pixels.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    const QSize page(qRound(m_document->pageSize.width() * dpi), qRound(m_document->pageSize.height() * dpi));
    const int margin = qRound(page.width() * ReportSystem::PreviewMargin / 100);
    const int shadow = ReportSystem::PreviewShadowDepth;
    QImage image(page + QSize(2 * margin + shadow, 2 * margin + shadow), QImage::Format_RGB32);
    // An inch is 0.0254 metres, so 96 dots per inch become 3780 per metre. Set before the painter
    // opens, this lets fonts sized in points follow the zoom.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::gray);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow goes first; the white page then covers all of it but a strip at the right and
    // bottom.
    painter.fillRect(QRect(QPoint(margin + shadow, margin + shadow), page), Qt::darkGray);
    painter.fillRect(QRect(QPoint(margin, margin), page), Qt::white);
    // m_page counts from 1, paintPage from 0.
    m_document->paintPage(m_page - 1, painter, dpi, dpi, QPointF(margin, margin));
    painter.end();
    m_image->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label must take the image's
    // size for the scroll bars to fit.
    m_image->resize(image.size());
}

void ReportPreviewWindow::print()
{
    // Runs from a button click, so errors end here instead of passing through Qt's event loop. An
    // abort ends the printing without a message.
    try {
        printReportDocument(*m_document, QString(), QString::fromLatin1(ReportSystem::PrinterTitle), 1, {});
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
}
