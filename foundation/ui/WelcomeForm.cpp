#include "foundation/ui/WelcomeForm.h"

#include "foundation/Translate.h"
#include "platform/ui/LayoutDirection.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
const char* const WelcomeText =
    "Welcome to the QUILLMERE accounting system. It keeps the general ledger of your companies "
    "and runs the business modules that post into it: sales, purchasing, inventory, payments, "
    "job costing, payroll and reports. The next steps connect the program to a company database.";
}

TfmWelcome::TfmWelcome(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(TranslateMessageText(QStringLiteral("Welcome Screen Form")));
    auto* welcome = new QLabel(TranslateMessageText(QStringLiteral("Welcome")));
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    welcome->setFont(big);
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setPlainText(TranslateMessageText(QString::fromUtf8(WelcomeText)));

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(TranslateMessageText(QStringLiteral("&Ok")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addWidget(new QLabel(TranslateMessageText(QStringLiteral("Provider of ")) + QStringLiteral("QUILLMERE")));
    layout->addWidget(new QLabel(TranslateMessageText(QStringLiteral("Adminstration and industrial applications"))));
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(460, 360);
}

TfmWelcome::~TfmWelcome() = default;

void TfmWelcome::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (ArabicMode && !FormLanguageIsArabic)
        switchLayoutDirection(this, true);
    FormLanguageIsArabic = ArabicMode;
}
