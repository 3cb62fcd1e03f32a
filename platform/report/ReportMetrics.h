#pragma once

class QFont;
class QFontMetricsF;

// Font measures in inches: the canvas and the report engine place texts with
// them. Measured at 1200 dots per inch, the resolution of the PDF output.
namespace ReportMetrics {
inline constexpr double MeasureDpi = 1200.0;
// The metrics of the font at MeasureDpi; divide by MeasureDpi for inches.
QFontMetricsF metrics(const QFont& font);
}
