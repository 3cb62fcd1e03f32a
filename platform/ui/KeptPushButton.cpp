/*
 * Paints push buttons and check boxes from stored pixels, and decides which push button of a
 * window is drawn as the default. A paint of the whole button looks for an entry with an equal
 * look and equal pixels beneath; failing that, the button paints itself and the pixels before and
 * after are stored. The look is read through initStyleOption, so a default mark that moves with
 * the focus leads to another entry. Focus changes set a flag and repaint the window's default
 * buttons, known from a shared list.
 */
#include "platform/ui/KeptPushButton.h"

#include "platform/ui/FrameDefaultButton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Where the widget's pixels lie in the picture its paints go to: the
// picture and the place, when they go to a picture at whole pixels.
struct Target {
    QImage* picture = nullptr;
    QRect place;
};

Target targetOf(QWidget& widget)
{
    // Opened just to learn where the widget's paints land; it ends on return, before the button
    // opens its own painter.
    QPainter painter(&widget);
    auto* picture = painter.paintEngine() ? dynamic_cast<QImage*>(painter.paintEngine()->paintDevice()) : nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (!picture || transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()) || painter.device()->devicePixelRatio() != 1
        || picture->depth() != 32)
        return {};
    const QRect place(QPoint(int(transform.dx()), int(transform.dy())), widget.size());
    // A place partly outside the picture would make samePixels read beyond its lines.
    if (!picture->rect().contains(place))
        return {};
    return {picture, place};
}

bool samePixels(const QImage& picture, const QRect& place, const QImage& kept)
{
    if (kept.format() != picture.format() || kept.size() != place.size())
        return false;
    const size_t bytes = size_t(place.width()) * 4;
    for (int y = 0; y < place.height(); ++y) {
        // The picture may be wider than the button, so lines are compared one by one: at left 10
        // and width 80, 320 bytes from byte 40 on.
        const uchar* line = picture.constScanLine(place.top() + y) + size_t(place.left()) * 4;
        if (std::memcmp(line, kept.constScanLine(y), bytes) != 0)
            return false;
    }
    return true;
}

// The default buttons of these that were drawn, to be drawn again as the
// focus comes to and leaves a button of their window.
std::vector<QPointer<QPushButton>>& drawnDefaults()
{
    static std::vector<QPointer<QPushButton>> buttons;
    return buttons;
}
}

template <typename Button>
typename KeptButton<Button>::Look KeptButton<Button>::look() const
{
    QStyleOptionButton option;
    this->initStyleOption(&option);
    return {option.rect,         option.state,         int(option.features), option.text, option.icon.cacheKey(),
            option.iconSize,     option.palette.cacheKey(), this->font(),  option.direction, this->style()};
}

template <typename Button>
void KeptButton<Button>::paintEvent(QPaintEvent* event)
{
    const Target target =
        this->testAttribute(Qt::WA_StyleSheet) || event->region() != QRegion(this->rect()) ? Target{} : targetOf(*this);
    if (!target.picture) {
        Button::paintEvent(event);
        return;
    }
    const Look now = look();
    for (const auto& kept : m_kept) {
        if (kept && kept->look == now && samePixels(*target.picture, target.place, kept->under)) {
            QPainter painter(this);
            // The stored pixels already include what was under the button; blending them over it
            // again would darken or thicken half-transparent edges.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, kept->painted);
            return;
        }
    }
    // Copied before the button paints, since the paint overwrites these pixels in the same
    // picture.
    QImage under = target.picture->copy(target.place);
    Button::paintEvent(event);
    m_kept[m_next] = Kept{now, std::move(under), target.picture->copy(target.place)};
    // The slots are filled in turn, 0, 1, 2 and then 0 again, so the entry stored longest ago is
    // replaced.
    m_next = (m_next + 1) % m_kept.size();
}

template class KeptButton<QPushButton>;
template class KeptButton<QCheckBox>;

void KeptPushButton::initStyleOption(QStyleOptionButton* option) const
{
    KeptButton::initStyleOption(option);
    if (m_focusDefault) {
        option->features |= QStyleOptionButton::DefaultButton;
        return;
    }
    if (!isDefault())
        return;
    auto& defaults = drawnDefaults();
    const auto drawn = [this](const QPointer<QPushButton>& button) { return button == this; };
    // The option is made at many paints, so a button already listed is not added twice.
    if (std::none_of(defaults.begin(), defaults.end(), drawn))
        defaults.emplace_back(const_cast<KeptPushButton*>(this));
    const auto* focus = dynamic_cast<const KeptPushButton*>(QApplication::focusWidget());
    if (focus && focus->m_focusDefault && focus->window() == window())
        option->features &= ~QStyleOptionButton::DefaultButton;
}

bool KeptPushButton::showsDefaultItself(const QFocusEvent* event) const
{
    return event->reason() != Qt::PopupFocusReason && autoDefault() && IsFrameHost(window());
}

void KeptPushButton::repaintWindowDefaults() const
{
    auto& defaults = drawnDefaults();
    // Destroyed buttons and those no longer default leave the list; one made default again comes
    // back when its option is next made.
    std::erase_if(defaults, [](const QPointer<QPushButton>& button) { return !button || !button->isDefault(); });
    for (QPushButton* button : defaults)
        if (button != this && button->window() == window())
            button->update();
}

void KeptPushButton::focusInEvent(QFocusEvent* event)
{
    if (!showsDefaultItself(event)) {
        KeptButton::focusInEvent(event);
        return;
    }
    m_focusDefault = true;
    repaintWindowDefaults();
    // QPushButton's own handler is passed over, as it would hand the dialog's default to this
    // button.
    QAbstractButton::focusInEvent(event);
}

void KeptPushButton::focusOutEvent(QFocusEvent* event)
{
    // A popup taking the focus leaves the flag set, so the button still shows as the default when
    // the focus comes back from it.
    if (!m_focusDefault || event->reason() == Qt::PopupFocusReason) {
        KeptButton::focusOutEvent(event);
        return;
    }
    m_focusDefault = false;
    repaintWindowDefaults();
    QAbstractButton::focusOutEvent(event);
    // The base handler lets the button up; while its menu is open it is pressed again.
    if (menu() && menu()->isVisible())
        setDown(true);
}
