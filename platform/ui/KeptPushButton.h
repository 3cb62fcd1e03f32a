#pragma once

#include <QCheckBox>
#include <QFont>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include <array>
#include <optional>

// A button that keeps, for its last looks, the pixels it painted and those
// that were under it, and puts the painted ones back where the same look is
// painted over the same pixels: the result is the same by construction. A
// frame's buttons are painted again at every switch between a list and its
// entry frame and at every press, the workbook's Posted box each time the
// list comes back, and the style lays each caption out again every time.
// Paints of a part of the button, through a style sheet, or onto a device
// other than a picture at whole pixels are left to the button as ever.
// For push buttons and check boxes (both painted from a button's option).
template <typename Button>
class KeptButton : public Button {
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // All the style paints the button from, besides what is under it.
    struct Look {
        QRect rect;
        QStyle::State state;
        int features = 0;
        QString text;
        qint64 icon = 0;
        QSize iconSize;
        qint64 palette = 0;
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        const QStyle* style = nullptr;
        bool operator==(const Look&) const = default;
    };
    struct Kept {
        Look look;
        QImage under;
        QImage painted;
    };

    Look look() const;

    std::array<std::optional<Kept>, 3> m_kept;
    size_t m_next = 0;
};

extern template class KeptButton<QPushButton>;
extern template class KeptButton<QCheckBox>;

// In a window hosting frames (IsFrameHost, FrameDefaultButton.h) the button
// shows itself as the default while it has the focus, as a dialog's
// auto-default button does, and Enter presses it, but without the dialog
// passing its default to it and back: that looks through every push button
// of the window at each focus move. The window's default button, if it is
// one of these, is drawn as the default only while none of them has the
// focus; Enter elsewhere still goes to it, as the dialog's default.
class KeptPushButton : public KeptButton<QPushButton> {
public:
    using KeptButton::KeptButton;

protected:
    void initStyleOption(QStyleOptionButton* option) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool showsDefaultItself(const QFocusEvent* event) const;
    void repaintWindowDefaults() const;

    bool m_focusDefault = false;
};
