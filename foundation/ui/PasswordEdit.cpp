/*
 * Joins a masked line edit and a toggle button in one widget and shows a keyboard-language hint at
 * the edit. The button's checked state sets the echo mode. The event filter shows and hides the
 * hint on focus and key events without consuming them, and m_keyWasEntered carries the state from
 * one key press to the next.
 */
#include "foundation/ui/PasswordEdit.h"

#include "foundation/Translate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QToolButton>
#include <QToolTip>

PasswordEdit::PasswordEdit(const QString& editName, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit), m_showButton(new QToolButton)
{
    m_edit->setObjectName(editName);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_edit->installEventFilter(this);
    m_showButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_showButton->setText(QStringLiteral("*"));
    m_showButton->setToolTip(QStringLiteral("Show or hide the password"));
    m_showButton->setCheckable(true);
    // Checked before the signal is connected, so the handler does not run here. The state must
    // agree with the Password echo mode set above.
    m_showButton->setChecked(true);
    connect(m_showButton, &QToolButton::toggled, this, [this](bool masked) {
        m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_showButton);
    // Focus given to the whole box lands in the line edit.
    setFocusProxy(m_edit);
}

QString PasswordEdit::text() const
{
    return m_edit->text();
}

bool PasswordEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            QToolTip::showText(m_edit->mapToGlobal(QPoint(0, -m_edit->height())),
                               KeyboardHintText(TranslateMessageText(QStringLiteral("KEYBOARD")),
                                                QGuiApplication::inputMethod()->locale().language(),
                                                isRightToLeft()),
                               m_edit);
            break;
        case QEvent::KeyPress:
            if (m_keyWasEntered)
                QToolTip::hideText();
            // The flag flips at each press: the first sets it, the second finds it set, hides the
            // hint and clears it again.
            m_keyWasEntered = !m_keyWasEntered;
            break;
        case QEvent::FocusOut:
            QToolTip::hideText();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString KeyboardHintText(const QString& hint, QLocale::Language keyboard, bool arabicForm)
{
    switch (keyboard) {
    case QLocale::English:
        return hint + (arabicForm ? QStringLiteral(": إنكليزي") : QStringLiteral(": English"));
    case QLocale::Arabic:
        return hint + (arabicForm ? QStringLiteral(": عربي") : QStringLiteral(": Arabic"));
    // Any language other than English and Arabic counts as local: "KEYBOARD" with French gives
    // "KEYBOARD: Local".
    default:
        return hint + (arabicForm ? QStringLiteral(": محلي") : QStringLiteral(": Local"));
    }
}
