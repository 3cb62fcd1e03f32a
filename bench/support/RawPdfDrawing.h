#pragma once

// Qt's PDF writer driven by hand with what a generated report holds: every
// text of the document placed once at its base-line point (not timed), then
// the same strings, lines and boxes drawn with QPdfWriter and QPainter.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace rawpdf {

constexpr double Dpi = 1200;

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

inline QList<RawPage> placeTexts(const ReportDocument& document)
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

inline void drawRaw(const ReportDocument& document, const QList<RawPage>& pages, const QString& fileName)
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

} // namespace rawpdf
