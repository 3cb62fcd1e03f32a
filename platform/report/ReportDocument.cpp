/*
 * Keeps the fonts of a finished report and paints its pages through a QPainter at a given
 * resolution. Text items carry font indexes handed out by addFont, so an index must keep its
 * meaning as fonts are added. paintPage visits a page's items in order with one PagePainter, which
 * turns inches into device pixels and remembers the font, direction and ascents between items, so
 * that they are not set or measured again needlessly.
 */
#include "platform/report/ReportDocument.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextOption>

int ReportDocument::addFont(const QFont& font)
{
    // An equal font shares its index; new ones go to the end, so indexes given out earlier stay
    // right.
    const qsizetype at = m_fonts.indexOf(font);
    if (at >= 0)
        return int(at);
    m_fonts.append(font);
    return int(m_fonts.size() - 1);
}

namespace {
struct PagePainter {
    QPainter& painter;
    const QList<QFont>& fonts;
    double dpiX;
    double dpiY;
    QPointF origin;
    int currentFont = -1;

    QList<double> ascents; // per font, in device pixels; negative until measured
    Qt::LayoutDirection direction = Qt::LeftToRight;

    double ascentOf(int font)
    {
        if (ascents.size() <= font)
            ascents.resize(fonts.size(), -1);
        // Measured on the target device, whose resolution decides the size in pixels.
        if (ascents[font] < 0)
            ascents[font] = QFontMetricsF(fonts.value(font), painter.device()).ascent();
        return ascents[font];
    }

    // At 96 dots per inch a point 1.5 inches across lands 144 pixels right of the origin.
    QPointF at(QPointF p) const { return origin + QPointF(p.x() * dpiX, p.y() * dpiY); }
    QRectF at(const QRectF& r) const { return QRectF(at(r.topLeft()), at(r.bottomRight())); }
    double penWidth(double inches) const { return inches * dpiX; }

    void operator()(const ReportText& text)
    {
        if (text.font != currentFont) {
            painter.setFont(fonts.value(text.font));
            currentFont = text.font;
        }
        const Qt::Alignment horizontal = text.alignment & Qt::AlignHorizontal_Mask;
        // Right and centred texts need a measured advance to find their start; without one, only
        // an absolute left alignment can skip the layout below.
        if (!text.wrap && (text.advance >= 0 || horizontal == (Qt::AlignLeft | Qt::AlignAbsolute))) {
            // One line: on its base line, as wide as measured.
            double x = text.rect.left();
            if (horizontal & Qt::AlignRight)
                x = text.rect.right() - text.advance;
            else if (horizontal & Qt::AlignHCenter)
                x = text.rect.center().x() - text.advance / 2;
            const Qt::LayoutDirection wanted = text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            if (wanted != direction) {
                painter.setLayoutDirection(wanted);
                direction = wanted;
            }
            painter.drawText(origin + QPointF(x * dpiX, text.rect.top() * dpiY + ascentOf(text.font)), text.text);
            return;
        }
        QTextOption option(text.alignment);
        option.setTextDirection(text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(text.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        painter.drawText(at(text.rect), text.text, option);
    }
    void operator()(const ReportLine& line)
    {
        painter.setPen(QPen(Qt::black, penWidth(line.width)));
        painter.drawLine(at(line.line.p1()), at(line.line.p2()));
        painter.setPen(Qt::black);
    }
    void operator()(const ReportBox& box)
    {
        // A pen of width 0 would still draw a thin line in Qt, so a box without border needs no
        // pen at all.
        painter.setPen(box.width > 0 ? QPen(Qt::black, penWidth(box.width)) : QPen(Qt::NoPen));
        painter.setBrush(box.fill.isValid() ? QBrush(box.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(at(box.rect));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
    }
    void operator()(const ReportPicture& picture) { painter.drawImage(at(picture.rect), picture.image); }
};
}

void ReportDocument::paintPage(int index, QPainter& painter, double dpiX, double dpiY, QPointF origin) const
{
    painter.save();
    painter.setPen(Qt::black);
    // Font -1 matches no item, so the first text sets its font. The direction given here must
    // agree with the one set on the painter next, since later only a change is passed on.
    PagePainter pagePainter{painter, m_fonts, dpiX, dpiY, origin, -1, {}, Qt::LeftToRight};
    painter.setLayoutDirection(Qt::LeftToRight);
    for (const ReportItem& item : pages.at(index).items)
        std::visit(pagePainter, item);
    painter.restore();
}

QStringList ReportDocument::pageTexts(int index) const
{
    QStringList texts;
    for (const ReportItem& item : pages.at(index).items)
        if (const auto* text = std::get_if<ReportText>(&item))
            texts.append(text->text);
    return texts;
}
