/*
 * Measures fonts against a shared one-pixel image set to MeasureDpi (1200 / 0.0254, rounded to
 * 47244 dots per meter), not against a screen.
 */
#include "platform/report/ReportMetrics.h"

#include <QFontMetricsF>
#include <QImage>

namespace ReportMetrics {

QFontMetricsF metrics(const QFont& font)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

}
