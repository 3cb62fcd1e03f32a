#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A frame's buttons enabled and disabled together. The focus on a button
// that is disabled moves on to the next one, which a following change may
// disable again; every push button it passes would take it and give it
// back, and each time tell its dialog, which looks through all its buttons
// for the default one. While the scope lives the focus moves as before,
// but the push buttons of the window are not told of it; at the end the
// button it left is told it lost it and the button it came to that it got
// it, as they would have been, in that order. Other windows (a message
// asked on the way) are told as ever.
class FocusOverButtons : public QObject {
public:
    explicit FocusOverButtons(QWidget* window);
    ~FocusOverButtons() override;
    FocusOverButtons(const FocusOverButtons&) = delete;
    FocusOverButtons& operator=(const FocusOverButtons&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPointer<QObject> m_left;
    QPointer<QObject> m_came;
    int m_leftReason = 0;
    int m_cameReason = 0;
};
