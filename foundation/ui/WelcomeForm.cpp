/*
 * Greets the user with a one-button dialog whose long text is kept apart from the ordinary
 * captions. showWelcomeText picks the language of that text from FormLanguageIsArabic, so it has
 * to run after onShow or handleEvent has brought the flag up to date. The constructor fills in the
 * English text first.
 */
#include "foundation/ui/WelcomeForm.h"

#include "foundation/Translate.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// The whole text is what LookupMessageTranslation is asked for, so changing a word here changes
// what is looked up.
const char* const WelcomeText =
    "Welcome to the QUILLMERE accounting system. It keeps the general ledger of your companies "
    "and runs the business modules that post into it: sales, purchasing, inventory, payments, "
    "job costing, payroll and reports. The next steps connect the program to a company database.";
}

TfmWelcome::TfmWelcome(QWidget* parent) : QDialog(parent), m_text(new QTextBrowser)
{
    setObjectName(QStringLiteral("fmWelcome"));
    setWindowTitle(QStringLiteral("Welcome"));
    auto* welcome = new QLabel(QStringLiteral("Welcome"));
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    welcome->setFont(big);
    m_text->setObjectName(QStringLiteral("welcomeText"));
    // FormLanguageIsArabic is still false at this point, so this sets the English text.
    showWelcomeText();

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* provider = new QHBoxLayout;
    provider->addWidget(new QLabel(QStringLiteral("Provider of ")));
    provider->addWidget(new QLabel(QStringLiteral("QUILLMERE")));
    provider->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addLayout(provider);
    layout->addWidget(new QLabel(QStringLiteral("Administration and industrial applications")));
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(460, 360);
}

TfmWelcome::~TfmWelcome() = default;

void TfmWelcome::showWelcomeText()
{
    const QString english = QString::fromUtf8(WelcomeText);
    m_text->setPlainText(FormLanguageIsArabic ? LookupMessageTranslation(english) : english);
}

void TfmWelcome::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show made by the window system, such as a restore, changes no language and leaves the text
    // alone.
    if (event->spontaneous())
        return;
    onShow(this, event);
    // Comes last so that it replaces whatever the form's language walk left in the text browser.
    showWelcomeText();
}

void TfmWelcome::customEvent(QEvent* event)
{
    // When the message clears the flag, the English text is put back at once. When it sets the
    // flag, the text waits for the next show.
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
    else if (!FormLanguageIsArabic)
        showWelcomeText();
}
