#include "platform/ui/KeptCellTexts.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextOption>

#include <cmath>
#include <optional>

namespace {
// Enough for the cells of a few screens of rows; then the kept texts start
// anew rather than grow with every row scrolled past.
constexpr qsizetype KeptTexts = 4000;
// The drawn cells, also a few screens of rows, by their pictures' bytes.
constexpr qsizetype KeptPixelBytes = 8 * 1024 * 1024;

// The text colour of the cell's state, as the style chooses it.
QColor textColor(const QStyleOptionViewItem& option)
{
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// The one solid colour under the cell's text, when its pixels are its own
// alone, the same wherever it is drawn: a cell not selected, drawn at whole
// pixels, on a background of its own or, without one, on its view's,
// which the view fills before its cells.
std::optional<QRgb> groundColour(const QPainter& painter, const QStyleOptionViewItem& option)
{
    if (option.state & QStyle::State_Selected || !PutsPixelsBackAsDrawn(painter))
        return std::nullopt;
    QBrush ground = option.backgroundBrush;
    if (ground.style() == Qt::NoBrush) {
        const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
        const QWidget* viewport = view ? view->viewport() : nullptr;
        // A style sheet may draw the view's ground otherwise.
        if (!viewport || painter.device() != viewport || view->testAttribute(Qt::WA_StyleSheet)
            || !viewport->autoFillBackground()
            || viewport->testAttribute(Qt::WA_OpaquePaintEvent) || viewport->testAttribute(Qt::WA_NoSystemBackground)
            || option.features & QStyleOptionViewItem::Alternate)
            return std::nullopt;
        ground = viewport->palette().brush(viewport->backgroundRole());
    }
    if (ground.style() != Qt::SolidPattern || ground.color().alpha() != 255)
        return std::nullopt;
    return ground.color().rgba();
}

bool plainText(const QStyleOptionViewItem& option)
{
    using F = QStyleOptionViewItem::ViewItemFeature;
    if (option.features & (F::HasCheckIndicator | F::HasDecoration))
        return false;
    // The focus frame is drawn over the text.
    if (option.state & (QStyle::State_Editing | QStyle::State_HasFocus))
        return false;
    // Without the whole cell selected the style marks the text's own width.
    if (option.state & QStyle::State_Selected && !option.showDecorationSelected)
        return false;
    for (QChar c : option.text)
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

// The cell's panel under its text. A cell not selected is its background
// alone, filled as the style fills it (from the cell's corner); the style
// would lay the cell out again (check, icon and text rooms) to find it. The
// selection is left to the style.
void drawPanel(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style)
{
    if (option.state & QStyle::State_Selected) {
        QStyleOptionViewItem panel = option;
        panel.text.clear();
        panel.features &= ~QStyleOptionViewItem::HasDisplay;
        style.drawControl(QStyle::CE_ItemViewItem, &panel, &painter, option.widget);
        return;
    }
    if (option.backgroundBrush.style() == Qt::NoBrush)
        return;
    const QPointF origin = painter.brushOrigin();
    painter.setBrushOrigin(option.rect.topLeft());
    painter.fillRect(option.rect, option.backgroundBrush);
    painter.setBrushOrigin(origin);
}
}

KeptCellTexts::Key KeptCellTexts::textKey(const QStyleOptionViewItem& option, int width)
{
    const Qt::Alignment alignment = QStyle::visualAlignment(option.direction, option.displayAlignment);
    return {option.text, option.font, width, int(alignment), int(option.direction), int(option.textElideMode)};
}

bool PutsPixelsBackAsDrawn(const QPainter& painter)
{
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform& transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
           && transform.dy() == std::round(transform.dy());
}

const KeptCellTexts::Shaped& KeptCellTexts::shaped(const QStyleOptionViewItem& option, int width)
{
    const Qt::Alignment alignment = QStyle::visualAlignment(option.direction, option.displayAlignment);
    Key key = textKey(option, width);
    const auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return *found;
    if (m_texts.size() >= KeptTexts)
        m_texts.clear();
    const QFontMetrics metrics(option.font);
    const bool elided = QFontMetricsF(option.font).horizontalAdvance(option.text) > width;
    const QString shown = elided && option.textElideMode != Qt::ElideNone
                              ? metrics.elidedText(option.text, option.textElideMode, width)
                              : option.text;
    QStaticText text(shown);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(alignment);
    text.setTextOption(textOption);
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare({}, option.font);
    const qreal advance = QFontMetricsF(option.font).horizontalAdvance(shown);
    return *m_texts.insert(std::move(key), Shaped{std::move(text), advance, elided});
}

void KeptCellTexts::draw(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style)
{
    const QWidget* widget = option.widget;
    if (!plainText(option)) {
        style.drawControl(QStyle::CE_ItemViewItem, &option, &painter, widget);
        return;
    }
    if (option.text.isEmpty()) {
        drawPanel(painter, option, style);
        return;
    }
    // The text where the style puts it: inside the focus frame's margins,
    // aligned, in the text colour of the cell's state.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
    if (room.width() <= 0) {
        style.drawControl(QStyle::CE_ItemViewItem, &option, &painter, widget);
        return;
    }
    // A text wider than its cell, where the cell wraps words, goes onto
    // lines of the style's making.
    const bool wraps = option.features & QStyleOptionViewItem::WrapText;
    if (const Pixels* pixels = keptPixels(painter, option, margin)) {
        if (!(pixels->elided && wraps)) {
            painter.drawImage(option.rect.topLeft(), pixels->picture);
            return;
        }
    }
    const Shaped& text = shaped(option, room.width());
    if (text.elided && wraps) {
        style.drawControl(QStyle::CE_ItemViewItem, &option, &painter, widget);
        return;
    }
    drawPanel(painter, option, style);
    drawText(painter, option, text, room);
}

void KeptCellTexts::drawText(QPainter& painter, const QStyleOptionViewItem& option, const Shaped& text, const QRect& room)
{
    const QSizeF size(text.width, text.text.size().height());
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment & Qt::AlignVertical_Mask,
                                           QSize(room.width(), qCeil(size.height())), room);
    const Qt::Alignment across = QStyle::visualAlignment(option.direction, option.displayAlignment);
    qreal x = line.left();
    if (across & Qt::AlignRight)
        x += room.width() - size.width();
    else if (across & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    painter.save();
    painter.setClipRect(option.rect);
    painter.setFont(option.font);
    painter.setPen(textColor(option));
    painter.drawStaticText(QPointF(x, line.top()), text.text);
    painter.restore();
}

const KeptCellTexts::Pixels* KeptCellTexts::keptPixels(QPainter& painter, const QStyleOptionViewItem& option, int margin)
{
    const std::optional<QRgb> ground = groundColour(painter, option);
    if (!ground)
        return nullptr;
    const qreal ratio = painter.device()->devicePixelRatio();
    PixelKey key{textKey(option, option.rect.width() - 2 * margin), option.rect.size(), *ground, textColor(option).rgba(),
                 ratio};
    const auto found = m_pixels.constFind(key);
    if (found != m_pixels.cend())
        return &*found;
    // The cell drawn once at its image's corner, as it would be drawn in
    // place: the same ground, the text at the same offsets. The ground is
    // opaque throughout: the pixels are then copied as they are where
    // blending them would give the same.
    const Shaped& text = shaped(option, key.text.width);
    QImage image((QSizeF(option.rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromRgba(*ground));
    QStyleOptionViewItem atCorner = option;
    atCorner.rect.moveTopLeft({0, 0});
    {
        QPainter cell(&image);
        drawText(cell, atCorner, text, atCorner.rect.adjusted(margin, 0, -margin, 0));
    }
    image = std::move(image).convertToFormat(QImage::Format_RGB32);
    if (m_pixelBytes + image.sizeInBytes() > KeptPixelBytes) {
        m_pixels.clear();
        m_pixelBytes = 0;
    }
    m_pixelBytes += image.sizeInBytes();
    return &*m_pixels.insert(std::move(key), Pixels{std::move(image), text.elided});
}
