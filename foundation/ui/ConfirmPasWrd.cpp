/*
 * Takes a new password twice and hands it over in PassWord once both entries agree. Showing the
 * window clears PassWord, and only btnSetClick fills it, just before accepting, so a cancelled
 * showing leaves it empty. Both edits share one event filter, which keeps the keyboard hint in
 * step with the focus.
 */
#include "foundation/ui/ConfirmPasWrd.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/PasswordEdit.h"
#include "platform/ui/DialogSeam.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

TfmConfirmPasWrd::TfmConfirmPasWrd(QWidget* parent)
    : LanguageDialog(parent, Qt::Tool), Edit1(maskedEdit("Edit1")), Edit2(maskedEdit("Edit2"))
{
    setObjectName(QStringLiteral("fmConfirmPasWrd"));
    setWindowTitle(QStringLiteral("Password Confirmation"));
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    auto* buttons = new QDialogButtonBox;
    // ActionRole keeps the button box from accepting by itself: btnSetClick alone decides whether
    // the window may close, while Cancel goes straight to reject.
    QPushButton* set = buttons->addButton(QStringLiteral("Set"), QDialogButtonBox::ActionRole);
    set->setObjectName(QStringLiteral("btnSet"));
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this, &TfmConfirmPasWrd::btnSetClick);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("New password"), Edit1);
    layout->addRow(QStringLiteral("Confirm password"), Edit2);
    layout->addRow(buttons);
}

TfmConfirmPasWrd::~TfmConfirmPasWrd() = default;

void TfmConfirmPasWrd::btnSetClick()
{
    if (Edit1->text().isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("An empty password is not accepted")));
        return;
    }
    if (Edit1->text() != Edit2->text()) {
        Dialogs::instance().showMessage(
            DialogKind::Message, {},
            TranslateMessageText(QStringLiteral("password and the confirmed password are not the same")));
        return;
    }
    PassWord = Edit1->text();
    accept();
}

void TfmConfirmPasWrd::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    PassWord.clear();
    keyBoardHint = TranslateMessageText(QStringLiteral("KEYBOARD"));
}

bool TfmConfirmPasWrd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        keyBoardHint = KeyboardHintText(keyBoardHint, QGuiApplication::inputMethod()->locale().language(),
                                        FormLanguageIsArabic);
        // The hint is copied for the timer, since losing the focus within the 50 ms resets
        // keyBoardHint. Edit2 is the timer's context object, so the call is dropped if the edit is
        // destroyed first.
        const QString hint = keyBoardHint;
        QTimer::singleShot(50, Edit2, [this, hint] {
            QToolTip::showText(Edit2->mapToGlobal(QPoint(0, Edit2->height())), hint, Edit2);
        });
    } else if (event->type() == QEvent::FocusOut) {
        QToolTip::hideText();
        keyBoardHint = TranslateMessageText(QStringLiteral("KEYBOARD"));
    }
    // The events are only watched: they go on to the base filter, so the edits still handle their
    // own focus changes.
    return LanguageDialog::eventFilter(watched, event);
}
