#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The password box of the start-up dialogs: a masked line edit and a
// show-password button ("SpeedButton1", pressed while the text is masked).
// Entering the box shows a hint with the active keyboard's language; the
// second key press, or leaving the box, hides it. The text stays in memory:
// nothing here stores or logs it.
class PasswordEdit : public QWidget {
    Q_OBJECT

public:
    // editName: the line edit's object name ("edAdminPasWrd", "edPasWrd").
    explicit PasswordEdit(const QString& editName, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_showButton;
    bool m_keyWasEntered = false;
};

// The hint over a password box: hint followed by the keyboard's language,
// ": English", ": Arabic" or ": Local" (in an Arabic form the Arabic words).
QString KeyboardHintText(const QString& hint, QLocale::Language keyboard, bool arabicForm);
