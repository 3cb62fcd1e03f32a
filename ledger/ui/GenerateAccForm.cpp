/*
 * Gathers the branch choice and the ticked selections into a generation request, runs it with a
 * progress display, and then saves or drops the result. Each showing resets the count, the
 * structure text and the branch options. The built accounts stay unsaved until the user answers,
 * so each way out of a run must end in SaveAccounts or DropAccounts. A run that fails is dropped
 * by the button's handler instead.
 */
#include "ledger/ui/GenerateAccForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfmGenerateAcc::TfmGenerateAcc(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmGenerateAcc"));
    setWindowTitle(QStringLiteral("Generate Accounts Form"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Selected"), this), 0, 2);
    // Adds one row of the table and returns its two read-only boxes, total first, in the order the
    // std::tie calls below expect.
    const auto counts = [this, layout](int row, const char* caption, const char* total, const char* selected) {
        auto* t = new QLineEdit(QStringLiteral("0"), this);
        auto* s = new QLineEdit(QStringLiteral("0"), this);
        t->setObjectName(QString::fromLatin1(total));
        s->setObjectName(QString::fromLatin1(selected));
        t->setReadOnly(true);
        s->setReadOnly(true);
        layout->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        layout->addWidget(t, row, 1);
        layout->addWidget(s, row, 2);
        return std::pair(t, s);
    };
    std::tie(edFinTot, edFinSel) = counts(1, "Financial", "edFinTot", "edFinSel");
    std::tie(edDepTot, edDepSel) = counts(2, "Department", "edDepTot", "edDepSel");
    std::tie(edDivTot, edDivSel) = counts(3, "Division", "edDivTot", "edDivSel");
    std::tie(edFundtot, edFundSel) = counts(4, "Fund", "edFundtot", "edFundSel");
    std::tie(edJobTot, edJobSel) = counts(5, "Job", "edJobTot", "edJobSel");
    std::tie(edCostTot, edCostSel) = counts(6, "Cost", "edCostTot", "edCostSel");
    // Hides the caption and both boxes of the job and cost rows. This must come after the rows are
    // filled, since itemAtPosition gives null for an empty cell.
    for (int row : {5, 6})
        for (int column = 0; column < 3; ++column)
            layout->itemAtPosition(row, column)->widget()->setVisible(false);
    lblStructure = new QLabel(this);
    layout->addWidget(new QLabel(QStringLiteral("Structure:"), this), 7, 0);
    layout->addWidget(lblStructure, 7, 1, 1, 2);
    auto* options = new QGroupBox(QStringLiteral("Branch Options"), this);
    // The three buttons share the group box as parent, which makes Qt keep only one of them
    // checked.
    rbAllBranches = new QRadioButton(QStringLiteral("All Branches"), options);
    rbAllAndHeadOffice = new QRadioButton(QStringLiteral("All + head office"), options);
    rbHeadOfficeOnly = new QRadioButton(QStringLiteral("Head office only"), options);
    auto* optionsLayout = new QVBoxLayout(options);
    for (QRadioButton* option : {rbAllBranches, rbAllAndHeadOffice, rbHeadOfficeOnly})
        optionsLayout->addWidget(option);
    layout->addWidget(options, 8, 0, 1, 3);
    btnGenerate = namedButton(this, "btnGenerate", "Generate");
    layout->addWidget(btnGenerate, 9, 2);
    StatusBar1 = new QLabel(QStringLiteral("Status: "), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1, 10, 0, 1, 3);
    connect(btnGenerate, &QPushButton::clicked, this, [this] {
        if (!runFormAction([this] { btnGenerateClick(); }))
            AccountChart::DropAccounts();
    });
}

void TfmGenerateAcc::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the user's branch choice must survive that.
    if (event->spontaneous())
        return;
    BuiltAccounts = 0;
    lblStructure->setText(dmMain->GetAccNameFormat());
    // With one branch, or with the list closed, there is nothing to choose: the options are
    // disabled and Head office only is checked. With 3 branches they are enabled and All Branches
    // is checked.
    const bool severalBranches = dmMis->cdsBranches->active() && dmMis->cdsBranches->recordCount() > 1;
    for (QRadioButton* option : {rbAllBranches, rbAllAndHeadOffice, rbHeadOfficeOnly})
        option->setEnabled(severalBranches);
    (severalBranches ? rbAllBranches : rbHeadOfficeOnly)->setChecked(true);
}

void TfmGenerateAcc::btnGenerateClick()
{
    AccountChart::GenerationRequest request = AccountChart::RequestFromSelections();
    // Tells the generator whether the user really had a choice or the checked option was only
    // preset by showEvent.
    request.branchChoiceEnabled = rbAllBranches->isEnabled();
    request.branches = rbAllAndHeadOffice->isChecked() ? AccountChart::BranchChoice::AllAndHeadOffice
                       : rbHeadOfficeOnly->isChecked() ? AccountChart::BranchChoice::HeadOfficeOnly
                                                       : AccountChart::BranchChoice::AllBranches;
    // Without a category there is nothing to combine, so the dialog closes as rejected before
    // anything is built, and BuiltAccounts keeps the 0 set at showing.
    if (request.categories.isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        TranslateMessageText(QStringLiteral("Financial components has to be selected first")));
        reject();
        return;
    }
    const AccountChart::RunResult run = AccountChart::GenerateAccounts(request, [this](int built) {
        StatusBar1->setText(TranslateMessageText(QStringLiteral("Accounts built: ")) + QString::number(built));
        // The run holds the event loop, so without this call the new count would not be painted
        // until the end.
        QCoreApplication::processEvents();
    });
    // Counts what was built, not what was saved: after 40 accounts and the answer No it still
    // holds 40.
    BuiltAccounts = run.built;
    StatusBar1->setText(TranslateMessageText(QStringLiteral("Accounts built: ")) + QString::number(run.built));
    // The question is asked only when something was built. No, Cancel and a run that built nothing
    // all go to DropAccounts, and the dialog is accepted in each case.
    if (run.built > 0
        && Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Save the changes?"))) == DialogAnswer::Yes)
        AccountChart::SaveAccounts();
    else
        AccountChart::DropAccounts();
    accept();
}
