/*
 * Builds the workbook's report choosers, each a column of buttons made from a table in its
 * constructor. The base class points the report project of dmReport at the chooser's family file
 * and opens it, then ties the buttons to one click handler. That handler stores the report kind
 * first and only then triggers a window action or sends the frame command. Because the project is
 * shared, a chooser closes it before switching families and again when it is destroyed.
 */
#include "reports/ui/ReportChoosers.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/report/ReportProject.h"
#include "platform/ui/FrameMessages.h"
#include "reports/RptShared.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

TfrRepChooser::TfrRepChooser(QWidget* AOwner, const char* Name, const char* Family, bool MustExist,
                             const QList<TButton>& Specs)
    : TfrReportFrame(AOwner)
{
    setObjectName(QString::fromLatin1(Name));
    ReportProject& project = *dmReport->RvProject;
    // The shared project may still be open on another family, so it is closed before its file name
    // changes.
    project.close();
    NameReportFamilyFile(QString::fromLatin1(Family));
    if (!MustExist || QFileInfo(project.fileName()).isFile())
        project.open();
    else
        ShowTranslatedMessage(QStringLiteral("Report file was not found"));
    auto* column = new QVBoxLayout(this);
    for (const TButton& spec : Specs) {
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), this);
        button->setObjectName(QString::fromLatin1(spec.name));
        column->addWidget(button);
        Buttons << button;
        // The lambda copies spec because the Specs lists passed by the constructors below are
        // temporaries, gone once construction ends.
        connect(button, &QPushButton::clicked, this, [this, button, spec] { clicked(button, spec); });
    }
    column->addStretch(1);
    FinishCreate();
}

TfrRepChooser::~TfrRepChooser()
{
    if (dmReport)
        dmReport->RvProject->close();
}

void TfrRepChooser::clicked(QPushButton* Button, const TButton& Spec)
{
    for (QPushButton* other : Buttons)
        other->setEnabled(other != Button);
    // The kind must reach the data modules before the command goes out. "General Trial Balance",
    // for example, sets ledger kind 2 and then sends 106. Kind::None leaves both kinds as they
    // were.
    if (Spec.kind == Kind::Gl)
        SetGlReportKind(Spec.kindValue);
    else if (Spec.kind == Kind::Party)
        SetPartyReportKind(Spec.kindValue);
    if (Spec.action) {
        if (auto* action = window()->findChild<QAction*>(QString::fromLatin1(Spec.action)))
            action->trigger();
        return;
    }
    sendFrameMessage(window(), HANDLE_FRAME_COMMAND, Spec.command, 0);
}

using K = TfrRepChooser::Kind;

// Each row follows TButton: name, caption, kind, kind value, command. The action is left out and
// stays null, so a click sends the command.
TfrRepSales::TfrRepSales(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepSales", "SALES_ORDERS", false,
                    {{"Button1", "Sale Quotes", K::None, 0, 101}, {"Button2", "Customer Orders", K::None, 0, 102}})
{
}

namespace {
// The workbook's print entries and its record views have nothing to do
// while the ledger's reports are chosen.
void HideWorkbookEntries(QWidget* Workbook)
{
    for (const char* name : {"Print1", "Prin2", "Print3", "actShowPostedRecords", "actView3", "actView4"})
        if (auto* entry = Workbook->findChild<QAction*>(QString::fromLatin1(name)))
            entry->setVisible(false);
}
}

TfrRepGenLedger::TfrRepGenLedger(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepGenLedger", GeneralLedgerFamily, true,
                    {{"Button4", "Account transactions", K::None, 0, 202},
                     {"Button1", "General Ledger Journals", K::Gl, 1, 105},
                     {"Button2", "General Trial Balance", K::Gl, 2, 106},
                     {"Button3", "Account totals", K::None, 0, 201}})
{
    // Runs after the base constructor, so the entries are hidden even when the ledger's file was
    // not found.
    HideWorkbookEntries(window());
    OpenReportFamily = 0;
}

TfrRepAccReceivable::TfrRepAccReceivable(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepAccReceivable", "ACC_RECEIVABLE", false,
                    {{"Button1", "Invoice/Payment Analysis", K::Party, 1, 107},
                     {"Button2", "Customer Overdue invoices", K::Party, 2, 108},
                     {"Button3", "Aged account receivable", K::Party, 3, 109},
                     {"Button4", "Customer Statement", K::Party, 4, 110}})
{
}

TfrRepAccPayable::TfrRepAccPayable(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepAccPayable", "ACC_PAYABLE", false,
                    {{"Button1", "Invoice/Payment Analysis", K::Party, 1, 111},
                     {"Button2", "Overdue  invoices", K::Party, 2, 112},
                     {"Button3", "Aged account payable", K::Party, 3, 113},
                     {"Button4", "Check Register", K::Party, 4, 114}})
{
}
