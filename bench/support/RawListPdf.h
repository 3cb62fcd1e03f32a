#pragma once

// A plain list drawn by hand with QPdfWriter and QPainter the way the list
// layouts place it on A4: two texts from the left margin, the figures ending
// at their right edges (inches), a new page when the next line would cross
// the bottom margin. The raw side of the list benches.

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <span>

class RawListPdf {
public:
    RawListPdf(const QString& fileName, double pointSize, double secondColumn, std::span<const double> rightEdges)
        : m_writer(fileName)
        , m_secondColumn(secondColumn)
        , m_rightEdges(rightEdges)
    {
        m_writer.setResolution(int(Dpi));
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_painter.begin(&m_writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(pointSize);
        m_painter.setFont(font);
        m_metrics = QFontMetricsF(font, &m_writer);
    }

    // Money held in ten-thousandths, two decimals with English grouping.
    QString amount(qint64 units) const { return m_locale.toString(double(units) / 10000.0, 'f', 2); }

    void line(const QString& first, const QString& second, std::span<const QString> figures = {})
    {
        if (m_y + LineHeight > (11.69 - 0.8) * Dpi) {
            m_writer.newPage();
            m_y = Top;
        }
        const double base = m_y + m_metrics.ascent();
        m_painter.drawText(QPointF(Left, base), first);
        m_painter.drawText(QPointF(Left + m_secondColumn * Dpi, base), second);
        for (size_t c = 0; c < figures.size(); ++c)
            m_painter.drawText(QPointF(Left + m_rightEdges[c] * Dpi - m_metrics.horizontalAdvance(figures[c]), base), figures[c]);
        m_y += LineHeight;
    }

    void end() { m_painter.end(); }

private:
    static constexpr double Dpi = 1200, Left = 0.6 * Dpi, Top = 0.5 * Dpi, LineHeight = 0.2 * Dpi;

    QPdfWriter m_writer;
    QPainter m_painter;
    QFontMetricsF m_metrics{QFont()};
    const QLocale m_locale{QLocale::English};
    double m_secondColumn;
    std::span<const double> m_rightEdges;
    double m_y = Top;
};
