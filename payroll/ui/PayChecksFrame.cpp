/*
 * Shows and prints the pay checks and bank wage lists of one pay period. A change of period or of
 * check kind runs readChecks, which refills the check grid, then the first check's details, then
 * the period's wage lists; a move within a grid re-reads that grid's detail alone. Rows carry
 * their database key in the first cell's Qt::UserRole, and the detail and print methods find their
 * record by it. A grid's signals are blocked while it is refilled, so the method that fills it
 * calls the detail reader itself.
 */
#include "payroll/ui/PayChecksFrame.h"

#include "platform/dataset/ClientDataSet.h"

#include "foundation/GenUtil.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ui/EmpFrameParts.h"
#include "payroll/PayChecks.h"
#include "payroll/PayPayments.h"
#include "payroll/ui/PayPeriodChooser.h"
#include "payroll/ui/PayrollTables.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDocument.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace PayrollTables;

// Builds the widgets, connects the signals and then fills the page, in that order: kindChosen at
// the end reaches the tabs, both main grids, the fields and the memo, so all of them must exist by
// then. Throws AppError when the user's branch is not among the branches.
TfrPayChecks::TfrPayChecks(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frPayChecks"));
    // Child widgets inherit the direction from the frame; readList turns Memo1 back to left to
    // right.
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    // The leading :: picks the program's global tr; a plain tr inside a QWidget would be QObject's
    // own.
    auto* title = new QLabel(::tr("EMPLOYEE PAY CHECKS"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* top = new QFormLayout;
    cbPeriod = new QComboBox(this);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    top->addRow(::tr("Pay period"), cbPeriod);
    auto* kinds = new QHBoxLayout;
    rbEmployee = new QRadioButton(::tr("Employee"), this);
    rbEmployee->setObjectName(QStringLiteral("rbEmployee"));
    rbBeneficiary = new QRadioButton(::tr("Beneficiary"), this);
    rbBeneficiary->setObjectName(QStringLiteral("rbBeneficiary"));
    // Set before toggled is connected, so nothing is read yet. The two buttons share a parent and
    // so exclude each other.
    rbEmployee->setChecked(true);
    kinds->addWidget(rbEmployee);
    kinds->addWidget(rbBeneficiary);
    kinds->addStretch();
    top->addRow(::tr("Display check for"), kinds);
    // The branch is shown to users above level 1 of a company of several
    // branches, never chosen: the checks are those of the user's branch.
    dbluBranchSel = EmpFrameParts::BranchCombo("dbluBranchSel");
    dbluBranchSel->setCurrentIndex(-1);
    dbluBranchSel->setEnabled(false);
    top->addRow(::tr("Branch"), dbluBranchSel);
    const bool showBranch = EmpFrameParts::UserLevel() > 1 && EmpFrameParts::SeveralBranches();
    dbluBranchSel->setVisible(showBranch);
    // The label that addRow made is a widget of its own and would stay on the page if only the
    // combo were hidden.
    top->labelForField(dbluBranchSel)->setVisible(showBranch);
    // Besides testing that the branch exists, this moves the shared branches data set to its row.
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch()))
        throw AppError(::tr("Branch was not found"));
    layout->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsPeriodChecks = new QWidget(PageControl1);
    tsPeriodChecks->setObjectName(QStringLiteral("tsPeriodChecks"));
    // Columns go by position: the cells array in readChecks follows this order, and the loop there
    // writes five of them.
    DBGrid1 = Grid(tsPeriodChecks, "DBGrid1", {::tr("Check"), ::tr("Beneficiary"), ::tr("Check No"), ::tr("Amount"), ::tr("Status")});
    StretchColumn(DBGrid1, 1);
    (new QVBoxLayout(tsPeriodChecks))->addWidget(DBGrid1);
    PageControl1->addTab(tsPeriodChecks, ::tr("Period checks"));

    tsEmpCheckDetails = new QWidget(PageControl1);
    tsEmpCheckDetails->setObjectName(QStringLiteral("tsEmpCheckDetails"));
    auto* details = new QHBoxLayout(tsEmpCheckDetails);
    auto* fields = new QFormLayout;
    edCheckNo = ReadOnlyEdit(tsEmpCheckDetails, "edCheckNo");
    edPayee = ReadOnlyEdit(tsEmpCheckDetails, "edPayee");
    edNetAmount = ReadOnlyEdit(tsEmpCheckDetails, "edNetAmount");
    edIban = ReadOnlyEdit(tsEmpCheckDetails, "edIban");
    edPayPeriod = ReadOnlyEdit(tsEmpCheckDetails, "edPayPeriod");
    edBank = ReadOnlyEdit(tsEmpCheckDetails, "edBank");
    edCurrency = ReadOnlyEdit(tsEmpCheckDetails, "edCurrency");
    edIssuedOn = ReadOnlyEdit(tsEmpCheckDetails, "edIssuedOn");
    lblPayee = new QLabel(::tr("Employee"), tsEmpCheckDetails);
    fields->addRow(::tr("Check No"), edCheckNo);
    fields->addRow(lblPayee, edPayee);
    fields->addRow(::tr("Net amount"), edNetAmount);
    fields->addRow(::tr("IBAN"), edIban);
    fields->addRow(::tr("Pay Period"), edPayPeriod);
    fields->addRow(::tr("Bank"), edBank);
    fields->addRow(::tr("Currency"), edCurrency);
    fields->addRow(::tr("Issue date"), edIssuedOn);
    details->addLayout(fields, 1);
    DBGrid2 = Grid(tsEmpCheckDetails, "DBGrid2", {::tr("Head"), ::tr("Employee"), ::tr("Pay Period"), ::tr("Amount"), ::tr("Contribution")});
    StretchColumn(DBGrid2, 0);
    details->addWidget(DBGrid2, 2);
    PageControl1->addTab(tsEmpCheckDetails, ::tr("Employee Check details"));

    tsBenefCheckDetails = new QWidget(PageControl1);
    tsBenefCheckDetails->setObjectName(QStringLiteral("tsBenefCheckDetails"));
    auto* lists = new QVBoxLayout(tsBenefCheckDetails);
    DBGrid4 = Grid(tsBenefCheckDetails, "DBGrid4", {::tr("Process ID"), ::tr("Pay Period"), ::tr("Beneficiary"), ::tr("Bank"), ::tr("Amount")});
    StretchColumn(DBGrid4, 2);
    lists->addWidget(DBGrid4, 1);
    Memo1 = new QPlainTextEdit(tsBenefCheckDetails);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    lists->addWidget(Memo1, 1);
    PageControl1->addTab(tsBenefCheckDetails, ::tr("Beneficiary Check details"));
    layout->addWidget(PageControl1, 1);

    auto* options = new QFormLayout;
    cbCheckNo = new QCheckBox(::tr("Add check sequence digit"), this);
    cbCheckNo->setObjectName(QStringLiteral("cbCheckNo"));
    cbPrePrinted = new QCheckBox(::tr("Pre printed check"), this);
    cbPrePrinted->setObjectName(QStringLiteral("cbPrePrinted"));
    options->addRow(cbCheckNo);
    options->addRow(cbPrePrinted);
    edSignee = new QLineEdit(this);
    edSignee->setObjectName(QStringLiteral("edSignee"));
    edIssuedAt = new QLineEdit(this);
    edIssuedAt->setObjectName(QStringLiteral("edIssuedAt"));
    options->addRow(::tr("Signed by"), edSignee);
    options->addRow(::tr("Issued at"), edIssuedAt);
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(::tr("Print all checks"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrintOne = new QPushButton(::tr("Print one check"), this);
    BtnPrintOne->setObjectName(QStringLiteral("BtnPrintOne"));
    BtnPrintList = new QPushButton(::tr("Print list"), this);
    BtnPrintList->setObjectName(QStringLiteral("BtnPrintList"));
    buttons->addWidget(BtnPrintList);
    buttons->addStretch();
    buttons->addWidget(BtnPrintOne);
    buttons->addWidget(BtnPrint);
    layout->addLayout(buttons);

    connect(cbPeriod, &QComboBox::currentIndexChanged, this, [this] { readChecks(); });
    // One connection serves both buttons, since choosing either one toggles rbEmployee.
    connect(rbEmployee, &QRadioButton::toggled, this, [this] { kindChosen(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { readCheck(); });
    connect(DBGrid4, &QTableWidget::currentCellChanged, this, [this] { readList(); });
    // A double click shows the details of the chosen kind's check.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        PageControl1->setCurrentWidget(rbEmployee->isChecked() ? tsEmpCheckDetails : tsBenefCheckDetails);
    });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(false); });
    connect(BtnPrintOne, &QPushButton::clicked, this, [this] { BtnPrintClick(true); });
    connect(BtnPrintList, &QPushButton::clicked, this, [this] { BtnPrintListClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageShown(); });
    // Runs while cbPeriod is still empty, so its read asks for period 0. The rows that stay on the
    // page come from the second read, made by readPeriods.
    kindChosen();
    readPeriods();
    pageShown();
}

// The wage lists print from their page, the checks from the others.
void TfrPayChecks::pageShown()
{
    // Compared by widget and not by index, so the test holds if the order of the tabs changes.
    const bool lists = PageControl1->currentWidget() == tsBenefCheckDetails;
    BtnPrintList->setVisible(lists);
    BtnPrint->setVisible(!lists);
    BtnPrintOne->setVisible(!lists);
}

// The key of the period is the item data of the combo's current entry. With no entry chosen
// currentData is an invalid QVariant and the result is 0.
qint64 TfrPayChecks::CurrentPeriod() const
{
    return cbPeriod->currentData().toLongLong();
}

void TfrPayChecks::readPeriods()
{
    {
        // Without the block, readChecks would run as soon as filling made an entry current. The
        // inner scope lifts it again before the one read below.
        const QSignalBlocker quiet(cbPeriod);
        FillBranchPayPeriods(*cbPeriod);
    }
    readChecks();
}

// Refills the check grid for the current period and kind, then calls readCheck and readLists, so
// one call brings the whole page up to date. The first row becomes current again, whichever was
// current before.
void TfrPayChecks::readChecks()
{
    // The payee is the employee's full name or, for a check without an employee, the
    // beneficiary's: joining text to a null name gives null, so COALESCE moves on to B.NAME. A
    // null last name counts as empty and TRIM removes the space left over.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT C.CHECK_ID, COALESCE(TRIM(E.NAME || ' ' || COALESCE(E.LAST_NAME, '')), B.NAME),"
                                 " C.CHECK_NO, C.AMOUNT, COALESCE(C.CHECK_STATUS, 0) FROM PA_PAYMENT_CHECKS C"
                                 " LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = C.EMPLOYEE_ID"
                                 " LEFT JOIN BENEFICIAIES B ON B.BENEFICIARY_ID = C.BENEFICIARY_ID"
                                 " WHERE C.PERIOD_ID = :PERIOD AND C.EMPLOYEE_PAYMENT = :KIND ORDER BY C.CHECK_ID"));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    query.setParam(QStringLiteral("KIND"), rbEmployee->isChecked() ? 1 : 0);
    // Holds to the end of the method. Otherwise setCurrentCell below would run readCheck through
    // the signal, and the call at the end would run it a second time.
    const QSignalBlocker quiet(DBGrid1);
    DBGrid1->setRowCount(0);
    const QString states[] = {::tr("Generated"), ::tr("Posted"), ::tr("Printed")};
    for (query.open(); !query.eof(); query.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        // States 0, 1 and 2 have names and a null status was read as 0; any other value, say 5, is
        // shown as the number itself.
        const int state = query.value(4).toInt();
        const QString cells[] = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                 MoneyCell(query.value(3)),
                                 state >= 0 && state <= 2 ? states[state] : QString::number(state)};
        for (int column = 0; column < 5; ++column)
            DBGrid1->setItem(row, column, new QTableWidgetItem(cells[column]));
        // CHECK_ID kept as the row's key, for readCheck and for printing one check.
        DBGrid1->item(row, 0)->setData(Qt::UserRole, query.value(0));
    }
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    // Called for an empty grid too: the current row is then -1, and readCheck only clears the
    // fields.
    readCheck();
    readLists();
}

// Lists the period's bank wage lists and shows the text of the first. The query takes no account
// of the check kind, so both kinds give the same rows.
void TfrPayChecks::readLists()
{
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT L.TRANS_ID, L.PERIOD_ID, N.NAME, B.NAME, L.AMOUNT FROM PA_BANK_WAGES_LISTS L"
                                 " LEFT JOIN BENEFICIAIES N ON N.BENEFICIARY_ID = L.BENEFICIARY_ID"
                                 " LEFT JOIN BENEFICIARY_BANKS B ON B.BANK_ID = L.BANK_ID"
                                 " WHERE L.PERIOD_ID = :PERIOD ORDER BY L.TRANS_ID"));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    const QSignalBlocker quiet(DBGrid4);
    DBGrid4->setRowCount(0);
    // The left joins leave a name null when no beneficiary or bank matches; such a list is shown
    // as employee wages, or as cash. The last argument is the row's key, TRANS_ID, which readList
    // and BtnPrintListClick read back.
    for (query.open(); !query.eof(); query.next())
        AddRow(DBGrid4,
               {query.value(0).toString(), query.value(1).toString(),
                query.value(2).isNull() ? ::tr("employee wages") : query.value(2).toString(),
                query.value(3).isNull() ? ::tr("Cash") : query.value(3).toString(), MoneyCell(query.value(4))},
               query.value(0));
    if (DBGrid4->rowCount() > 0)
        DBGrid4->setCurrentCell(0, 0);
    readList();
}

// The wage list's text as the bank reads it: its fields left to right in
// both languages.
void TfrPayChecks::readList()
{
    // Cleared first, so that a list without text, or no list at all, does not leave the previous
    // text standing.
    Memo1->clear();
    const int row = DBGrid4->currentRow();
    if (row < 0)
        return;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT EMP_LIST FROM PA_BANK_WAGES_LISTS WHERE TRANS_ID = :ID"));
    query.setParam(QStringLiteral("ID"), DBGrid4->item(row, 0)->data(Qt::UserRole));
    query.open();
    if (query.eof() || query.value(0).isNull())
        return;
    // In Arabic mode the memo has inherited right to left. The widget's direction and the
    // document's text option are separate settings, so both are changed.
    Memo1->setLayoutDirection(Qt::LeftToRight);
    QTextOption leftToRight = Memo1->document()->defaultTextOption();
    leftToRight.setTextDirection(Qt::LeftToRight);
    leftToRight.setAlignment(Qt::AlignLeft);
    Memo1->document()->setDefaultTextOption(leftToRight);
    Memo1->setPlainText(BankListText(query.value(0).toByteArray()));
}

// The current check's fields, and the amounts it pays: an employee's own
// amounts, or the amounts of the heads that name the beneficiary.
void TfrPayChecks::readCheck()
{
    // Emptied before the early returns below, so that the page never shows the last check's values
    // when none is current or its record is gone.
    for (QLineEdit* field : {edCheckNo, edPayee, edNetAmount, edIban, edPayPeriod, edBank, edCurrency, edIssuedOn})
        field->clear();
    DBGrid2->setRowCount(0);
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    DbQuery check(dmMis->sqlConn,
                  QStringLiteral("SELECT C.CHECK_NO, COALESCE(TRIM(E.NAME || ' ' || COALESCE(E.LAST_NAME, '')), N.NAME), C.AMOUNT,"
                                 " C.IBAN, C.PERIOD_ID, K.NAME, U.DESCRIPTION, C.ISSUED_ON, C.EMPLOYEE_PAYMENT, C.EMPLOYEE_ID,"
                                 " C.BENEFICIARY_ID FROM PA_PAYMENT_CHECKS C"
                                 " LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = C.EMPLOYEE_ID"
                                 " LEFT JOIN BENEFICIAIES N ON N.BENEFICIARY_ID = C.BENEFICIARY_ID"
                                 " LEFT JOIN BANKS K ON K.BANK_ID = C.CHECK_BANK_ID"
                                 " LEFT JOIN CURRENCY U ON U.CURRENCY_ID = C.CURRENCY_ID WHERE C.CHECK_ID = :ID"));
    check.setParam(QStringLiteral("ID"), DBGrid1->item(row, 0)->data(Qt::UserRole));
    check.open();
    if (check.eof())
        return;
    edCheckNo->setText(check.value(0).toString());
    edPayee->setText(check.value(1).toString());
    edNetAmount->setText(MoneyCell(check.value(2)));
    edIban->setText(check.value(3).toString());
    edPayPeriod->setText(check.value(4).toString());
    edBank->setText(check.value(5).toString());
    edCurrency->setText(check.value(6).toString());
    edIssuedOn->setText(check.value(7).isNull() ? QString() : DateText::formatDate(check.value(7).toDate()));
    // EMPLOYEE_PAYMENT is 1 for an employee's check, as in the filter of readChecks. It decides
    // both the condition added to the query and which id is bound to KEY.
    const bool employeeCheck = check.value(8).toInt() == 1;
    QString sql = QStringLiteral("SELECT H.DESCRIPTION, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')),"
                                 " A.PAY_PERIOD_ID, A.AMOUNT, A.COMP_CONTRIBUTION, A.HEAD_ID FROM PA_EARN_DEDUT_AMOUNTS A"
                                 " JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = A.EMPLOYEE_ID"
                                 " WHERE A.PAY_PERIOD_ID = :PERIOD");
    // An employee's check takes that employee's amounts that are not null. A beneficiary's takes
    // the amounts of the heads naming the beneficiary; when no head names it, NOT EXISTS holds for
    // each row and the amounts of the whole period are listed.
    sql += employeeCheck ? QStringLiteral(" AND A.EMPLOYEE_ID = :KEY AND A.AMOUNT IS NOT NULL")
                         : QStringLiteral(" AND (H.BENEFICIARY_ID = :KEY OR NOT EXISTS (SELECT 1 FROM PA_SALARY_HEADS B"
                                          " WHERE B.BENEFICIARY_ID = :KEY))");
    sql += QStringLiteral(" ORDER BY A.EMPLOYEE_ID, A.HEAD_ID");
    DbQuery amounts(dmMis->sqlConn, sql);
    // The check's own period, from its record, and not the one in the combo.
    amounts.setParam(QStringLiteral("PERIOD"), check.value(4));
    amounts.setParam(QStringLiteral("KEY"), employeeCheck ? check.value(9) : check.value(10));
    // Closed only now, since the parameters above are still read from its current row.
    check.close();
    for (amounts.open(); !amounts.eof(); amounts.next())
        AddRow(DBGrid2,
               {amounts.value(0).toString(), amounts.value(1).toString(), amounts.value(2).toString(), MoneyCell(amounts.value(3)),
                MoneyCell(amounts.value(4))},
               amounts.value(5));
}

// The kind's checks listed and its details page shown, the other kind's
// hidden.
void TfrPayChecks::kindChosen()
{
    const bool employees = rbEmployee->isChecked();
    // Hiding the page that is current makes the tab widget move to a visible one, and its
    // currentChanged then sets the print buttons through pageShown.
    PageControl1->setTabVisible(PageControl1->indexOf(tsEmpCheckDetails), employees);
    PageControl1->setTabVisible(PageControl1->indexOf(tsBenefCheckDetails), !employees);
    readChecks();
}

// Reads the current list by its key before the report starts, then draws it inside the report's
// callback. With no list current, or on another AppError, the user gets a message and nothing is
// thrown to the caller.
void TfrPayChecks::BtnPrintListClick(const QString& fileName)
{
    try {
        const int row = DBGrid4->currentRow();
        if (row < 0)
            throw AppError(::tr("There is no document to print"));
        const WageListPage list = ReadWageList(dmMis->sqlConn, DBGrid4->item(row, 0)->data(Qt::UserRole).toLongLong());
        RunCanvasReport(list.Title, fileName, [&](ReportDocument& document, const std::function<void(int)>&) {
            DrawWageList(document, list, Globals::PrefRec.App.ReportingLangIsArabic);
        });
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
}

// Gathers the period, kind and options from the controls into one PayCheckRun and prints from
// that. Printing all asks first; printing one check does not.
void TfrPayChecks::BtnPrintClick(bool oneCheck, const QString& fileName)
{
    PayCheckRun run;
    run.PeriodId = CurrentPeriod();
    run.Kind = rbEmployee->isChecked() ? PayCheckKind::Employee : PayCheckKind::Beneficiary;
    run.Options.AddSequence = cbCheckNo->isChecked();
    run.Options.PrePrinted = cbPrePrinted->isChecked();
    run.Options.ArabicReport = Globals::PrefRec.App.ReportingLangIsArabic;
    run.Options.Signee = edSignee->text();
    run.Options.IssuedAt = edIssuedAt->text();
    try {
        if (oneCheck) {
            const int row = DBGrid1->currentRow();
            if (row < 0)
                throw AppError(::tr("There is no document to print"));
            // This key is what narrows the run to one check; when all are printed it keeps its
            // default.
            run.OneCheck = DBGrid1->item(row, 0)->data(Qt::UserRole).toLongLong();
        } else if (DBGrid1->rowCount() == 0) {
            throw AppError(::tr("There is no document to print"));
        } else if (!GenUtil::ConfirmYesNoCancel(::tr("All select ed pay period checks will be printed, Continue?"))) {
            return;
        }
        int sent = 0;
        RunCanvasReport(::tr("EMPLOYEE PAY CHECKS"), fileName, [&](ReportDocument& document, const std::function<void(int)>&) {
            // The count is known only once the checks have been gone through. At 0 the exception
            // leaves the callback, so an empty document is treated as an error.
            sent = PrintPayChecksInto(dmMis->sqlConn, run, document);
            if (sent == 0)
                throw AppError(::tr("There is no document to print"));
        });
    } catch (const AppError& error) {
        // The grid is read again before the message, because checks may have been numbered or
        // marked before the failure.
        readChecks();
        ShowTranslatedMessage(error.message());
        return;
    }
    // Shows the new numbers and states. The first row is current afterwards, even when a later
    // check was the one printed.
    readChecks();
}
