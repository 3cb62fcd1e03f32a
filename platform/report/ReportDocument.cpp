#include "platform/report/ReportDocument.h"

#include <QPainter>
#include <QPen>
#include <QTextOption>

int ReportDocument::addFont(const QFont& font)
{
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

    QPointF at(QPointF p) const { return origin + QPointF(p.x() * dpiX, p.y() * dpiY); }
    QRectF at(const QRectF& r) const { return QRectF(at(r.topLeft()), at(r.bottomRight())); }
    double penWidth(double inches) const { return inches * dpiX; }

    void operator()(const ReportText& text)
    {
        if (text.font != currentFont) {
            painter.setFont(fonts.value(text.font));
            currentFont = text.font;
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
    PagePainter pagePainter{painter, m_fonts, dpiX, dpiY, origin};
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
