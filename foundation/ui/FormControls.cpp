/*
 * Builds line edits, buttons and a dialog's closing button row, passing each edit and button
 * through one naming helper that returns the same pointer. Except for the button maker that takes
 * a parent, the results have no parent, so the caller must place them in a layout or otherwise own
 * them.
 */
#include "foundation/ui/FormControls.h"

#include "platform/ui/KeptPushButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* namedEdit(const char* name)
{
    return named(new QLineEdit, name);
}

QLineEdit* maskedEdit(const char* name)
{
    QLineEdit* edit = namedEdit(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return edit;
}

// The frames' buttons keep what they painted (KeptPushButton.h).
QPushButton* namedButton(const char* name, const char* text)
{
    return named(new KeptPushButton(QString::fromLatin1(text)), name);
}

QPushButton* namedButton(QWidget* parent, const char* name, const char* text)
{
    return named(new KeptPushButton(QString::fromLatin1(text), parent), name);
}

QDialogButtonBox* closingButtons(QDialog* dialog, const char* acceptText, const char* acceptName,
                                 const char* rejectText, Qt::Orientation orientation)
{
    auto* buttons = new QDialogButtonBox(orientation);
    QPushButton* accept = buttons->addButton(QString::fromLatin1(acceptText), QDialogButtonBox::AcceptRole);
    // The button box owns both buttons; named hands the button back, so the default can be set in
    // the same statement.
    named(accept, acceptName)->setDefault(true);
    named(buttons->addButton(QString::fromLatin1(rejectText), QDialogButtonBox::RejectRole), "btnCancel");
    // The box emits accepted or rejected according to the role of the clicked button, so the roles
    // given above decide how the dialog ends.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
