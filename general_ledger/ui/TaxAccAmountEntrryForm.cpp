/*
 * Shows one tab for each accounting unit with its calculated tax and collects the final amounts
 * the user settles on. Confirm does the run: it builds the pages, fills the department picker and
 * the sums, opens the dialog modally, and after acceptance parses each page's amount back into the
 * caller's entries. Frames, tabs and units share one order, so position n means the same unit in
 * arFrames, pages and Units. ShowDepartment depends on that order to hide tabs, while PageChanged
 * looks up the tab's caption in the shared account list.
 */
#include "general_ledger/ui/TaxAccAmountEntrryForm.h"

#include "general_ledger/IncomeTaxEntry.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* readOnly(const Money& value, QWidget* parent)
{
    auto* edit = new QLineEdit(value.toString(2), parent);
    edit->setReadOnly(true);
    return edit;
}
}

TfrTaxInput::TfrTaxInput(const TTaxUnitEntry& Entry, QWidget* parent) : QWidget(parent)
{
    // A unit without period income gets an empty box instead of a figure, so that it can't be
    // mistaken for an income of zero.
    Edit1 = Entry.HasIncome ? readOnly(Entry.PeriodIncome, this) : new QLineEdit(this);
    Edit1->setReadOnly(true);
    if (Entry.Loss())
        Edit1->setStyleSheet(QStringLiteral("color: red"));
    Edit3 = readOnly(Entry.TotalIncome, this);
    Edit2 = readOnly(Entry.PeriodTax, this);
    // The final amount starts as the calculated tax, so accepting a page unedited hands the
    // calculated figure on.
    edTaxAmount = new QLineEdit(Entry.PeriodTax.toString(), this);
    edTaxAmount->setObjectName(QStringLiteral("edTaxAmount"));
    // Permits a leading minus and up to four decimals: "-12.3456" can be typed, "12.34567" cannot.
    // Empty text and a lone "-" also match, so Confirm still has to check the parse.
    edTaxAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(\\.[0-9]{0,4})?")), this));
    lblDep = new QLabel(Entry.DepName, this);
    lblDiv = new QLabel(Entry.DivName, this);
    auto* form = new QFormLayout(this);
    form->addRow(lblDep, lblDiv);
    form->addRow(QStringLiteral("Account period income"), Edit1);
    form->addRow(QStringLiteral("Account total income"), Edit3);
    form->addRow(QStringLiteral("Calculated tax"), Edit2);
    form->addRow(QStringLiteral("Enter the final tax amount"), edTaxAmount);
}

TfmTaxAccAmountEntrry::TfmTaxAccAmountEntrry(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmTaxAccAmountEntrry"));
    setWindowTitle(QStringLiteral("Company Income Taxes"));
    pages = new QTabWidget(this);
    lblDepartment = new QLabel(QStringLiteral("Department"), this);
    dbluDepartment = new QComboBox(this);
    dbluDepartment->setObjectName(QStringLiteral("dbluDepartment"));
    lblProblem = new QLabel(this);
    lblProblem->setStyleSheet(QStringLiteral("color: red"));
    edPeriodTaxSum = new QLineEdit(this);
    edPeriodTaxSum->setReadOnly(true);
    edYearTaxSum = new QLineEdit(this);
    edYearTaxSum->setReadOnly(true);
    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* sums = new QFormLayout;
    sums->addRow(QStringLiteral("Period tax sum"), edPeriodTaxSum);
    sums->addRow(QStringLiteral("Year tax sum"), edYearTaxSum);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    auto* picker = new QHBoxLayout;
    picker->addWidget(lblDepartment);
    picker->addWidget(dbluDepartment, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker);
    layout->addWidget(lblProblem);
    layout->addWidget(pages);
    layout->addLayout(sums);
    layout->addLayout(buttons);
    // The activated signal comes only from a choice by the user, so filling the picker in Confirm
    // does not run ShowDepartment.
    connect(dbluDepartment, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { ShowDepartment(dbluDepartment->itemData(index).toInt()); });
    connect(pages, &QTabWidget::currentChanged, this, &TfmTaxAccAmountEntrry::PageChanged);
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfmTaxAccAmountEntrry::Confirm(TTaxEntries& Entries)
{
    lblProblem->setText(Entries.Problem);
    lblProblem->setVisible(!Entries.Problem.isEmpty());
    // A problem text blocks acceptance: the figures can be looked at, but the dialog can only be
    // cancelled.
    btnAccept->setEnabled(Entries.Problem.isEmpty());
    for (const TTaxUnitEntry& entry : Entries.Units) {
        auto* frame = new TfrTaxInput(entry, pages);
        frame->setObjectName(QStringLiteral("fr%1").arg(arFrames.size()));
        arFrames.append(frame);
        pages->addTab(frame, entry.Caption);
    }
    // The copy outlives this loop because ShowDepartment needs the units while the dialog is open.
    m_units = Entries.Units;
    const QList<TTaxDepartment> departments = TaxEntryDepartments(m_units);
    dbluDepartment->clear();
    // The -1 stored here is what ShowDepartment receives when "All" is chosen.
    dbluDepartment->addItem(captionText(QStringLiteral("All")), -1);
    for (const TTaxDepartment& department : departments)
        dbluDepartment->addItem(department.DepName, department.DepId);
    lblDepartment->setVisible(!departments.isEmpty());
    dbluDepartment->setVisible(!departments.isEmpty());
    edPeriodTaxSum->setText(FieldValue::figureText(Entries.PeriodTaxSum));
    edYearTaxSum->setText(FieldValue::figureText(Entries.TotalTaxSum));
    if (exec() != QDialog::Accepted)
        return false;
    // Goes through the frames, not the visible tabs, so amounts on pages hidden by the department
    // picker are handed on too.
    for (int n = 0; n < arFrames.size(); ++n) {
        Money amount;
        // Text that is no amount gives the caller the same false as a cancel.
        if (!Money::tryParse(arFrames.at(n)->edTaxAmount->text().trimmed(), amount))
            return false;
        Entries.Units[n].Amount = amount;
    }
    return true;
}

void TfmTaxAccAmountEntrry::ShowDepartment(int DepId)
{
    const QList<bool> shown = TaxPagesShown(m_units, DepId);
    int first = -1;
    // Finds the lowest page shown while setting each tab's visibility: for false, true, true it is
    // 1. If no page is shown, it stays -1 and the current page is left alone.
    for (int n = 0; n < shown.size() && n < pages->count(); ++n) {
        pages->setTabVisible(n, shown.at(n));
        if (shown.at(n) && first < 0)
            first = n;
    }
    // Moves only when the current page is not visible, so a page that belongs to the chosen
    // department stays in front.
    if (first >= 0 && !pages->isTabVisible(pages->currentIndex()))
        pages->setCurrentIndex(first);
}

void TfmTaxAccAmountEntrry::PageChanged(int index)
{
    // The account list is optional here: without the data module, or with the list closed,
    // changing pages just doesn't position anything. The index is -1 when no tab is current.
    ClientDataSet* accounts = dmMain ? dmMain->cdsAccounts : nullptr;
    if (index >= 0 && accounts && accounts->active())
        accounts->locate(QStringLiteral("ACCOUNT_NAME"), pages->tabText(index));
}
