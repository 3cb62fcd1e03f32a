/*
 * Collects the choices for a balance sheet or an income statement and passes them on for printing.
 * The first showing fills the lists and picks the current fiscal year; later showings keep these
 * and reset only the consolidated choice and the tax box. The handlers keep dependent controls in
 * step: a chosen entry and its "ALL" box exclude each other, and consolidation rules out the unit
 * choices. Choices() gathers the controls into one record, which Button3Click gives to
 * PrintSelectedStatements. Execute() checks the user's right before it shows the form.
 */
#include "reports/ui/FinanReportsForm.h"

#include "reports/RptShared.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/CaptionSense.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FinanLayout.h"
#include "reports/FinanStatements.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so a control can be created, named and stored in one
// expression of the constructor's initialiser list.
template <class W>
W* statementControl(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Created without a parent; the layouts built in the constructor place the widget in the form,
// which then owns it.
QCheckBox* statementCheck(const char* name, const char* text)
{
    return statementControl(new QCheckBox(QString::fromUtf8(text)), name);
}

QRadioButton* statementRadio(const char* name, const char* text)
{
    return statementControl(new QRadioButton(QString::fromLatin1(text)), name);
}

// Without a selection currentData() is an invalid value that toInt() would turn into 0, so -1 is
// given to keep "nothing chosen" apart from an entry with key 0.
int statementChoiceId(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

// The list of a data module's cursor: key from the first field, text from the second.
void fillStatementList(QComboBox* box, ClientDataSet* list)
{
    // Emptied before the test, so a list that is null, closed or short of two fields leaves an
    // empty box. cbCompanyConsilidatedClick takes an empty department or division box as a sign to
    // disable the controls that belong to it.
    box->clear();
    if (!list || !list->active() || list->fieldCount() < 2)
        return;
    for (int n = 1; n <= list->recordCount(); ++n)
        box->addItem(list->valueAt(n, list->field(1)).toString(), list->valueAt(n, list->field(0)));
    // A combo box selects its first entry by itself when it is filled; this takes that choice
    // back.
    box->setCurrentIndex(-1);
}
} // namespace

TfmFinanReports::TfmFinanReports(QWidget* parent)
    : QDialog(parent), dbluFiscalYear(statementControl(new QComboBox, "dbluFiscalYear")),
      dbluFromPeriod(statementControl(new QComboBox, "dbluFromPeriod")), dbluToPeriod(statementControl(new QComboBox, "dbluToPeriod")),
      rgReportType(statementControl(new QGroupBox, "rgReportType")), rbBalanceSheet(statementRadio("rbBalanceSheet", "Balance sheet")),
      rbIncomeStatement(statementRadio("rbIncomeStatement", "Income statement")),
      rgCompAgainst(statementControl(new QGroupBox(QStringLiteral("Compared to")), "rgCompAgainst")),
      rbNormal(statementRadio("rbNormal", "Normal")), rbLastYear(statementRadio("rbLastYear", "Last year")),
      rbBudget(statementRadio("rbBudget", "Budget")),
      cbCompanyConsilidated(statementCheck("cbCompanyConsilidated", "Company consolidated report")),
      cbPrintBranchRep(statementCheck("cbPrintBranchRep", "Print branch report for :")),
      cbAllBranches(statementCheck("cbAllBranches", "ALL, OR")), dbluBranch(statementControl(new QComboBox, "dbluBranch")),
      cbPrintDepRep(statementCheck("cbPrintDepRep", "Print consolidated report for :")),
      cbDetail1All(statementCheck("cbDetail1All", "ALL, OR")), dbluDetail1(statementControl(new QComboBox, "dbluDetail1")),
      cbDetail2All(statementCheck("cbDetail2All", "ALL, OR")), dbluDetail2(statementControl(new QComboBox, "dbluDetail2")),
      edDetail1Header(statementControl(new QLineEdit(QStringLiteral("Department:")), "edDetail1Header")),
      edDetail2Header(statementControl(new QLineEdit(QStringLiteral("Division:")), "edDetail2Header")),
      cbPrintNoneClosedPeriod(statementCheck("cbPrintNoneClosedPeriod", "Print periods not yet closed")),
      cbAssetTax(statementCheck("cbAssetTax", "Income tax based on year end assets")),
      SpeedButton1(statementControl(new QPushButton(QStringLiteral("Show report designer")), "SpeedButton1")),
      Button3(statementControl(new QPushButton(QStringLiteral("&Print")), "Button3")),
      btnHelp(statementControl(new QPushButton(QStringLiteral("Help")), "btnHelp")),
      Memo1(statementControl(new QPlainTextEdit, "Memo1")), BitBtn4(statementControl(new QToolButton, "BitBtn4")),
      pbMajor(statementControl(new QProgressBar, "pbMajor")), pbMinor(statementControl(new QProgressBar, "pbMinor"))
{
    setObjectName(QStringLiteral("fmFinanReports"));
    setWindowTitle(QStringLiteral("Financial Statements Form"));
    // A window of its own beside the main window, not kept above it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    cbAssetTax->setEnabled(false);
    // Done before the signals are connected, so rgReportTypeClick does not run for it and the
    // comparison group has to be disabled by hand below.
    rbBalanceSheet->setChecked(true);
    rbNormal->setChecked(true);
    rgCompAgainst->setEnabled(false);
    // "Normal" compares this period with the year to date, not the balance
    // side of the chart's "Normal" column.
    SetCaptionSense(rgCompAgainst, QStringLiteral("comparison"));
    BitBtn4->setArrowType(Qt::DownArrow);
    Memo1->setReadOnly(true);
    Memo1->setVisible(false);
    // Thin bars, so that the window keeps room on a small screen in the
    // taller Arabic script.
    for (QProgressBar* bar : {pbMajor, pbMinor}) {
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
    }

    auto* typeLayout = new QVBoxLayout(rgReportType);
    typeLayout->addWidget(rbBalanceSheet);
    typeLayout->addWidget(rbIncomeStatement);
    // Radio buttons exclude each other within one parent. A group box of their own keeps these
    // three independent of the report type.
    auto* compareLayout = new QHBoxLayout(rgCompAgainst);
    compareLayout->addWidget(rbNormal);
    compareLayout->addWidget(rbLastYear);
    compareLayout->addWidget(rbBudget);

    auto* periods = new QFormLayout;
    periods->addRow(statementControl(new QLabel(QStringLiteral("Year")), "lblYear"), dbluFiscalYear);
    periods->addRow(statementControl(new QLabel(QStringLiteral("From period")), "lblFromPeriod"), dbluFromPeriod);
    periods->addRow(statementControl(new QLabel(QStringLiteral("To period")), "lblToPeriod"), dbluToPeriod);

    auto* units = new QGridLayout;
    units->addWidget(cbCompanyConsilidated, 0, 0, 1, 3);
    units->addWidget(cbPrintBranchRep, 1, 0);
    units->addWidget(cbAllBranches, 1, 1);
    units->addWidget(dbluBranch, 1, 2);
    units->addWidget(cbPrintDepRep, 2, 0);
    units->addWidget(cbDetail1All, 2, 1);
    units->addWidget(dbluDetail1, 2, 2);
    units->addWidget(cbDetail2All, 3, 1);
    units->addWidget(dbluDetail2, 3, 2);
    units->addWidget(statementControl(new QLabel(QStringLiteral("Text preceding detail 1")), "lblDetail1Header"), 4, 0);
    units->addWidget(edDetail1Header, 4, 1, 1, 2);
    units->addWidget(statementControl(new QLabel(QStringLiteral("Text preceding detail 2")), "lblDetail2Header"), 5, 0);
    units->addWidget(edDetail2Header, 5, 1, 1, 2);
    units->addWidget(cbPrintNoneClosedPeriod, 6, 0);
    units->addWidget(cbAssetTax, 6, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(btnHelp);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(Button3);

    auto* top = new QHBoxLayout;
    top->addLayout(periods);
    top->addWidget(rgReportType);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(rgCompAgainst);
    layout->addLayout(units);
    layout->addWidget(pbMajor);
    layout->addWidget(pbMinor);
    layout->addLayout(buttons);
    layout->addWidget(Memo1);

    connect(dbluFiscalYear, &QComboBox::activated, this, [this] { dbluFiscalYearClick(); });
    // One connection is enough: the two type buttons exclude each other, so a change of type
    // toggles this one as well.
    connect(rbBalanceSheet, &QRadioButton::toggled, this, [this] { rgReportTypeClick(); });
    connect(cbCompanyConsilidated, &QCheckBox::clicked, this, [this] { cbCompanyConsilidatedClick(); });
    // clicked fires for the user's action and not for setChecked, so handlers can change each
    // other's boxes without setting off a chain of calls.
    connect(cbAllBranches, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            dbluBranch->setCurrentIndex(-1);
    });
    connect(dbluBranch, &QComboBox::activated, this, [this] { cbAllBranches->setChecked(false); });
    connect(cbDetail1All, &QCheckBox::clicked, this, [this] { cbDetail1AllClick(); });
    connect(cbDetail2All, &QCheckBox::clicked, this, [this] { cbDetail2AllClick(); });
    connect(dbluDetail1, &QComboBox::activated, this, [this] { cbDetail1All->setChecked(false); });
    connect(dbluDetail2, &QComboBox::activated, this, [this] { cbDetail2All->setChecked(false); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // A window up to 270 high grows to 450, and a taller one goes back to 250. The limit lies
    // above 250, so a window that the layout keeps slightly taller still counts as small.
    connect(BitBtn4, &QToolButton::clicked, this, [this] { resize(width(), height() <= 270 ? 450 : 250); });
}

void TfmFinanReports::Execute()
{
    if (!FinanLayout::CurUserMayUseStatements()) {
        ShowTranslatedMessage(QStringLiteral("Access is only allowed for users with general ledger authorization or a manager"));
        return;
    }
    exec();
}

void TfmFinanReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    onShow(this, event);
    // The constructor disabled this box, so it only displays the company's setting: ticked unless
    // TAX_DUE_METHOD is 1.
    cbAssetTax->setChecked(CompanyInteger("TAX_DUE_METHOD") != 1);
    // The lists first: the consolidated box then clears the branch,
    // department and division boxes it disables.
    if (!IntialSetupIsCompleted)
        fillLists();
    // setChecked does not raise clicked, so the handler is called directly.
    cbCompanyConsilidated->setChecked(true);
    cbCompanyConsilidatedClick();
    // Later showings stop here, so the year and periods chosen before stay in place.
    if (IntialSetupIsCompleted)
        return;
    IntialSetupIsCompleted = true;
    const int year = dmMain->GetCurFiscalYear();
    // A year that is not in the list gives -1 from findData, and qMax turns that into the first
    // entry. Setting the index does not raise activated, so the periods are loaded by the explicit
    // call that follows.
    dbluFiscalYear->setCurrentIndex(qMax(0, dbluFiscalYear->findData(year)));
    dbluFiscalYearClick();
    // Matches the balance sheet preselected by the constructor, for which rgReportTypeClick locks
    // this box as well.
    dbluFromPeriod->setEnabled(false);
    dbluToPeriod->setEnabled(true);
}

void TfmFinanReports::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

void TfmFinanReports::fillLists()
{
    dbluFiscalYear->clear();
    for (const auto& [start, text] : StatementYears())
        dbluFiscalYear->addItem(text, start);
    dbluBranch->clear();
    for (const auto& [id, name] : ReadStatementOrganisation().branches)
        dbluBranch->addItem(name, id);
    fillStatementList(dbluDetail1, dmMis->cdsAccountingDep);
    fillStatementList(dbluDetail2, dmMis->cdsAccountingDiv);
}

void TfmFinanReports::dbluFiscalYearClick()
{
    const int year = statementChoiceId(dbluFiscalYear);
    const QList<TStatementPeriod> periods = StatementPeriods(year);
    // Tested before the boxes are cleared, so a year without periods leaves the earlier ones in
    // place.
    if (periods.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Fiscal year was not found"));
        return;
    }
    // Both boxes store the period's end date as item data, so Choices() gets an end date for the
    // first period too, not its start.
    for (QComboBox* box : {dbluFromPeriod, dbluToPeriod}) {
        box->clear();
        for (const TStatementPeriod& period : periods)
            box->addItem(period.description, period.end);
    }
    dbluFromPeriod->setCurrentIndex(0);
    // The result of DefaultToPeriod is used as an index, so it must count the year's periods in
    // the order in which they were added here.
    dbluToPeriod->setCurrentIndex(DefaultToPeriod(year, CurBranchId));
}

void TfmFinanReports::rgReportTypeClick()
{
    const bool income = rbIncomeStatement->isChecked();
    // A balance sheet keeps the first period as its start, so the box is set back to it and
    // locked; an empty box gets -1. Only an income statement opens the start period and the
    // comparison.
    if (!income)
        dbluFromPeriod->setCurrentIndex(dbluFromPeriod->count() > 0 ? 0 : -1);
    dbluFromPeriod->setEnabled(income);
    rgCompAgainst->setEnabled(income);
}

void TfmFinanReports::cbCompanyConsilidatedClick()
{
    // When ticked, the unit boxes are cleared and locked and the function ends early. When
    // unticked, all of them are enabled first and then narrowed by what the lists contain, so the
    // second part must come after the loops.
    const bool consolidated = cbCompanyConsilidated->isChecked();
    for (QCheckBox* box : {cbPrintBranchRep, cbAllBranches, cbPrintDepRep, cbDetail1All, cbDetail2All}) {
        if (consolidated)
            box->setChecked(false);
        box->setEnabled(!consolidated);
    }
    for (QComboBox* box : {dbluBranch, dbluDetail1, dbluDetail2}) {
        if (consolidated)
            box->setCurrentIndex(-1);
        box->setEnabled(!consolidated);
    }
    if (consolidated)
        return;
    // With at most one branch there is nothing to choose, so the current branch is selected and
    // locked. If it is not in the list, findData gives -1 and the box stays blank.
    if (dbluBranch->count() < 2) {
        cbAllBranches->setEnabled(false);
        dbluBranch->setEnabled(false);
        dbluBranch->setCurrentIndex(dbluBranch->findData(CurBranchId));
    } else {
        dbluBranch->setCurrentIndex(-1);
    }
    const bool departments = dbluDetail1->count() > 0;
    // The list mixes check boxes and a combo box, so the common type QWidget* has to be spelled
    // out; a plain braced list could not deduce it.
    for (QWidget* control : std::initializer_list<QWidget*>{cbPrintDepRep, cbDetail1All, dbluDetail1})
        control->setEnabled(departments);
    const bool divisions = dbluDetail2->count() > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{cbDetail2All, dbluDetail2})
        control->setEnabled(divisions);
}

void TfmFinanReports::cbDetail1AllClick()
{
    // Departments are chosen within a branch, so "ALL" is accepted only when a branch is selected
    // or all branches are ticked. Otherwise the tick is taken back before the message appears.
    if (cbDetail1All->isChecked() && dbluBranch->currentIndex() < 0 && !cbAllBranches->isChecked()) {
        cbDetail1All->setChecked(false);
        dbluDetail1->setCurrentIndex(-1);
        ShowTranslatedMessage(QStringLiteral("You have to select a branch first;"));
        return;
    }
    // Reached on ticking and on unticking; in both cases no single department stays selected.
    dbluDetail1->setCurrentIndex(-1);
}

void TfmFinanReports::cbDetail2AllClick()
{
    // The same rule one level down: a department must be selected, or all departments ticked,
    // before all divisions can be.
    if (cbDetail2All->isChecked() && dbluDetail1->currentIndex() < 0 && !cbDetail1All->isChecked()) {
        cbDetail2All->setChecked(false);
        dbluDetail2->setCurrentIndex(-1);
        ShowTranslatedMessage(QStringLiteral("You have to select a branch first;"));
        return;
    }
    dbluDetail2->setCurrentIndex(-1);
}

TStatementChoices TfmFinanReports::Choices() const
{
    TStatementChoices choices;
    choices.fiscalYear = statementChoiceId(dbluFiscalYear);
    // In an empty box currentData() is invalid, and toDate() makes a null date of it.
    choices.fromPeriod = dbluFromPeriod->currentData().toDate();
    choices.toPeriod = dbluToPeriod->currentData().toDate();
    choices.fromText = dbluFromPeriod->currentText();
    choices.toText = dbluToPeriod->currentText();
    choices.kind = rbIncomeStatement->isChecked() ? TStatementKind::IncomeStatement : TStatementKind::BalanceSheet;
    choices.compare = rbLastYear->isChecked() ? TCompareAgainst::LastYear
                      : rbBudget->isChecked() ? TCompareAgainst::Budget
                                              : TCompareAgainst::Normal;
    choices.consolidated = cbCompanyConsilidated->isChecked();
    choices.printBranchRep = cbPrintBranchRep->isChecked();
    choices.allBranches = cbAllBranches->isChecked();
    // Stays -1 when no branch is selected, whereas department and division below become 0: qMax(0,
    // -1) is 0.
    choices.branch = statementChoiceId(dbluBranch);
    choices.printDepRep = cbPrintDepRep->isChecked();
    choices.allDepartments = cbDetail1All->isChecked();
    choices.department = qMax(0, statementChoiceId(dbluDetail1));
    choices.allDivisions = cbDetail2All->isChecked();
    choices.division = qMax(0, statementChoiceId(dbluDetail2));
    choices.detail1Header = edDetail1Header->text();
    choices.detail2Header = edDetail2Header->text();
    const int language = Globals::PrefRec.PrintJob.PrintingLanguage;
    // A preference of 1 asks for Arabic texts whatever the program's own mode is, 0 follows
    // ArabicMode, and any other value gives false.
    choices.arabicTexts = language == 1 || (language == 0 && ArabicMode);
    return choices;
}

void TfmFinanReports::Button3Click()
{
    try {
        // Builds the progress callback for one bar. The inner lambda holds a copy of the pointer,
        // so it stays usable after bar() has returned. A call with done 3 and count 12 fills a
        // quarter of the bar.
        const auto bar = [](QProgressBar* progress) {
            return [progress](int done, int count) {
                progress->setRange(0, count);
                progress->setValue(done);
            };
        };
        // Applied before printing starts, on the same report object that PrintSelectedStatements
        // then receives.
        ApplyPrintingDestination(*dmReport->RvSystem1);
        PrintSelectedStatements(Choices(), *dmReport->RvSystem1, {bar(pbMajor), bar(pbMinor)});
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        // An AbortError is caught above and dropped, so a cancelled print ends without a message;
        // other application errors are shown here.
        ShowApplicationError(error);
    }
}

void TfmFinanReports::SpeedButton1Click()
{
    // The designer is opened by its class name, so this form does not depend on the designer's
    // header.
    ModuleWindows::Show(QStringLiteral("TfmFinanRepDesign"), TranslateMessageText(QStringLiteral("Show report designer")), this);
}

void TfmFinanReports::btnHelpClick()
{
    // The memo's visibility is the only state of this switch, and the button's caption is set from
    // the same value, so the two stay in step.
    const bool show = !Memo1->isVisible();
    if (show)
        Memo1->setPlainText(TranslateMessageText(QStringLiteral(
            "A consolidated report covers the whole company. Untick it to print a statement per branch, and within each "
            "branch per department and division.")));
    Memo1->setVisible(show);
    btnHelp->setText(TranslateMessageText(show ? QStringLiteral("Hide") : QStringLiteral("Help")));
}
