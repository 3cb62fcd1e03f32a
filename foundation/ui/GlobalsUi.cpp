#include "foundation/ui/GlobalsUi.h"

#include "foundation/Globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Globals {

namespace {
const QString FadeName = u"AnimateFormWindowFade"_s;
const QString OverlayName = u"AnimateFormWindowOverlay"_s;

constexpr quint32 CollapseStyle = 16;
constexpr quint32 SlideStyle = 262144;
constexpr quint32 BlendStyle = 524288;

bool animatedStyle(quint32 style)
{
    return style == CollapseStyle || style == SlideStyle || style == BlendStyle;
}

// A panel's picture at one moment of its animation: its place within the
// panel's rectangle and its opacity.
struct PictureFrame {
    QRect place;
    qreal opacity = 1.0;
};

// The frame at `progress` (0 the start, 1 the end) of a panel of `size`
// being shown or hidden.
PictureFrame frameAt(quint32 style, quint32 direction, bool mirrored, bool hide, QSize size, qreal progress)
{
    const qreal shown = hide ? 1.0 - progress : progress;
    const QRect whole({}, size);
    if (style == CollapseStyle) {
        QRect place({}, QSize(qRound(size.width() * shown), qRound(size.height() * shown)));
        place.moveCenter(whole.center());
        return {place, 1.0};
    }
    if (style == BlendStyle)
        return {whole, shown};
    if (mirrored)
        direction = MirroredDirection(direction);
    const int across = (direction & 1 ? 1 : 0) - (direction & 2 ? 1 : 0);
    const int down = (direction & 4 ? 1 : 0) - (direction & 8 ? 1 : 0);
    // Coming in, the picture arrives from the side it moves away from and
    // ends in its place; going out, it leaves towards the side it moves to.
    const qreal away = hide ? progress : progress - 1.0;
    return {whole.translated(qRound(across * size.width() * away), qRound(down * size.height() * away)), 1.0};
}

// The picture of a panel animated over the panel's place in its window.
// The panel itself is already shown or hidden; this only draws.
class AnimationOverlay : public QWidget {
public:
    AnimationOverlay(QWidget* panel, bool hide)
        : QWidget(panel->window())
        , m_panel(panel)
        , m_hide(hide)
        , m_mirrored(panel->isRightToLeft())
        , m_style(PrefRec.App.AnimateStyle)
        , m_direction(PrefRec.App.AnimateDireection)
    {
        setObjectName(OverlayName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        if (hide)
            m_picture = panel->grab();
        m_clock = new QVariantAnimation(this);
        m_clock->setDuration(PrefRec.App.AnimateTime);
        m_clock->setStartValue(0.0);
        m_clock->setEndValue(1.0);
        connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toReal()); });
        connect(m_clock, &QVariantAnimation::finished, this, &QObject::deleteLater);
        step(0.0);
        raise();
        show();
        m_clock->start();
    }

    QWidget* panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Until a shown panel's picture fills its place, the place shows
        // what a window shows behind its panels.
        if (!m_hide)
            painter.fillRect(rect(), palette().window());
        painter.setOpacity(m_frame.opacity);
        painter.drawPixmap(m_frame.place, m_picture);
    }

private:
    void step(qreal progress)
    {
        if (!m_panel) {
            deleteLater();
            return;
        }
        const QRect place(m_panel->mapTo(window(), QPoint()), m_panel->size());
        setGeometry(place);
        // A panel being shown may still be laid out or typed into: its
        // picture is taken again when its size changed or a tenth of a
        // second went by.
        if (!m_hide && progress > 0.0
            && (m_picture.deviceIndependentSize().toSize() != place.size() || !m_taken.isValid() || m_taken.elapsed() >= 100)) {
            m_picture = m_panel->grab();
            m_taken.start();
        }
        m_frame = frameAt(m_style, m_direction, m_mirrored, m_hide, place.size(), progress);
        setProperty("pictureRect", m_frame.place);
        setProperty("pictureOpacity", m_frame.opacity);
        update();
    }

    QPointer<QWidget> m_panel;
    const bool m_hide;
    const bool m_mirrored;
    const quint32 m_style;
    const quint32 m_direction;
    QVariantAnimation* m_clock;
    QPixmap m_picture;
    QElapsedTimer m_taken;
    PictureFrame m_frame;
};

// Ends the animation still running over a panel.
void endOverlay(QWidget* panel)
{
    for (QWidget* child : panel->window()->findChildren<QWidget*>(OverlayName, Qt::FindDirectChildrenOnly)) {
        auto* overlay = static_cast<AnimationOverlay*>(child);
        if (overlay->panel() == panel) {
            overlay->setObjectName({});
            overlay->hide();
            overlay->deleteLater();
        }
    }
}

// Stops a fade still running and brings the window back to full opacity.
void stopFade(QWidget* window)
{
    QPropertyAnimation* running = window->findChild<QPropertyAnimation*>(FadeName, Qt::FindDirectChildrenOnly);
    if (!running)
        return;
    running->setObjectName({});
    running->stop();
    window->setWindowOpacity(1.0);
}

void fadeWindow(bool hide, QWidget* window)
{
    auto* fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setObjectName(FadeName);
    fade->setDuration(PrefRec.App.AnimateTime);
    fade->setStartValue(hide ? 1.0 : 0.0);
    fade->setEndValue(hide ? 0.0 : 1.0);
    QObject::connect(fade, &QPropertyAnimation::finished, window, [window, hide, fade] {
        fade->setObjectName({});
        if (hide)
            window->hide();
        window->setWindowOpacity(1.0);
    });
    if (!hide)
        window->show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
}

bool IsFormOpen(const QString& FormName)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) {
        return w->isWindow() && w->objectName() == FormName;
    });
}

unsigned MirroredDirection(unsigned Direction)
{
    return (Direction & ~3u) | (Direction & 1 ? 2 : 0) | (Direction & 2 ? 1 : 0);
}

void AnimateFormWindow(bool Hide, QWidget* Window)
{
    if (Window->isWindow())
        stopFade(Window);
    if (Window->isHidden() == Hide)
        return;
    const TAppPref& app = PrefRec.App;
    if (!app.Animate || app.AnimateTime <= 0 || !animatedStyle(app.AnimateStyle)) {
        Window->setHidden(Hide);
        return;
    }
    if (Window->isWindow()) {
        fadeWindow(Hide, Window);
        return;
    }
    endOverlay(Window);
    // A panel whose place is not on the screen has nothing to animate.
    if (!(Hide ? Window->isVisible() : Window->parentWidget()->isVisible())) {
        Window->setHidden(Hide);
        return;
    }
    // The picture of a panel going is taken while it is still there.
    if (Hide) {
        new AnimationOverlay(Window, true);
        Window->hide();
    } else {
        Window->show();
        new AnimationOverlay(Window, false);
    }
}

}
