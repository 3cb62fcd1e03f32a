#include "foundation/ui/UserLoginForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/PasswordEdit.h"
#include "platform/ui/LayoutDirection.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfmUserLogin::TfmUserLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_userId(new QLineEdit),
      m_password(new PasswordEdit(QStringLiteral("edPasWrd")))
{
    setWindowTitle(TranslateMessageText(QStringLiteral("Password Form")));
    m_userId->setObjectName(QStringLiteral("Edit1"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(TranslateMessageText(QStringLiteral("&Ok")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(TranslateMessageText(QStringLiteral("&Cancel")), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TranslateMessageText(QStringLiteral("Database user id"))));
    layout->addWidget(m_userId);
    layout->addWidget(new QLabel(TranslateMessageText(QStringLiteral("Database password"))));
    layout->addWidget(m_password);
    layout->addWidget(buttons);
}

TfmUserLogin::~TfmUserLogin() = default;

QString TfmUserLogin::userId() const
{
    return m_userId->text();
}

QString TfmUserLogin::password() const
{
    return m_password->text();
}

void TfmUserLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (ArabicMode && !FormLanguageIsArabic)
        switchLayoutDirection(this, true);
    FormLanguageIsArabic = ArabicMode;
}
