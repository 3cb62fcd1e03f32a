/*
 * Collects a database user id and password and hands them back through two getters; nothing here
 * checks or keeps them. The captions are built in English, and showEvent and customEvent pass
 * their events to FormLanguage, which turns the texts when needed. Callers read the getters after
 * the dialog was accepted.
 */
#include "foundation/ui/UserLoginForm.h"

#include "foundation/ui/PasswordEdit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Qt::CustomizeWindowHint drops the default title bar buttons, so only the title and the minimise
// and maximise buttons are asked for, no close button. The edits start without a parent; the
// layout set on the dialog gives them one.
TfmUserLogin::TfmUserLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_userId(new QLineEdit),
      m_password(new PasswordEdit(QStringLiteral("edPasWrd")))
{
    setObjectName(QStringLiteral("fmUserLogin"));
    setWindowTitle(QStringLiteral("Login"));
    m_userId->setObjectName(QStringLiteral("Edit1"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Database user id")));
    layout->addWidget(m_userId);
    layout->addWidget(new QLabel(QStringLiteral("Database password")));
    layout->addWidget(m_password);
    layout->addWidget(buttons);
    // Room for a caption such as "Company: " and the book's name.
    setMinimumWidth(fontMetrics().averageCharWidth() * 42);
}

TfmUserLogin::~TfmUserLogin() = default;

QString TfmUserLogin::userId() const
{
    // A login never holds blanks: one typed around it is not part of it.
    return m_userId->text().trimmed();
}

QString TfmUserLogin::password() const
{
    // Not trimmed, unlike userId(): a blank may be part of a password.
    return m_password->text();
}

void TfmUserLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onShow(this, event);
}

void TfmUserLogin::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}
