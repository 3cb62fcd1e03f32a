#include "payroll/ui/PayChecksFrame.h"

#include "foundation/GenUtil.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "payroll/PayChecks.h"
#include "payroll/ui/PayPeriodChooser.h"
#include "platform/core/AppError.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrPayChecks::TfrPayChecks(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frPayChecks"));
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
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
    rbEmployee->setChecked(true);
    kinds->addWidget(rbEmployee);
    kinds->addWidget(rbBeneficiary);
    kinds->addStretch();
    top->addRow(::tr("Display check for"), kinds);
    layout->addLayout(top);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({::tr("Check"), ::tr("Beneficiary"), ::tr("Check No"), ::tr("Amount"), ::tr("Status")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(DBGrid1, 1);

    layout->addWidget(new QLabel(::tr("Bank wage lists"), this));
    DBGrid4 = new QTableWidget(0, 3, this);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setHorizontalHeaderLabels({::tr("List"), ::tr("Bank"), ::tr("Amount")});
    DBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid4->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(DBGrid4, 1);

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
    connect(rbEmployee, &QRadioButton::toggled, this, [this] { readChecks(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(false); });
    connect(BtnPrintOne, &QPushButton::clicked, this, [this] { BtnPrintClick(true); });
    connect(BtnPrintList, &QPushButton::clicked, this, [this] { BtnPrintListClick(); });
    readPeriods();
}

qint64 TfrPayChecks::CurrentPeriod() const
{
    return cbPeriod->currentData().toLongLong();
}

void TfrPayChecks::readPeriods()
{
    {
        const QSignalBlocker quiet(cbPeriod);
        FillBranchPayPeriods(*cbPeriod);
    }
    readChecks();
}

void TfrPayChecks::readChecks()
{
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT C.CHECK_ID, COALESCE(TRIM(E.NAME || ' ' || COALESCE(E.LAST_NAME, '')), B.NAME),"
                                 " C.CHECK_NO, C.AMOUNT, COALESCE(C.CHECK_STATUS, 0) FROM PA_PAYMENT_CHECKS C"
                                 " LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = C.EMPLOYEE_ID"
                                 " LEFT JOIN BENEFICIAIES B ON B.BENEFICIARY_ID = C.BENEFICIARY_ID"
                                 " WHERE C.PERIOD_ID = :PERIOD AND C.EMPLOYEE_PAYMENT = :KIND ORDER BY C.CHECK_ID"));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    query.setParam(QStringLiteral("KIND"), rbEmployee->isChecked() ? 1 : 0);
    DBGrid1->setRowCount(0);
    const QString states[] = {::tr("Generated"), ::tr("Posted"), ::tr("Printed")};
    for (query.open(); !query.eof(); query.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        const int state = query.value(4).toInt();
        const QString cells[] = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                 FieldValue::moneyText(FieldValue::toMoney(query.value(3), QString())),
                                 state >= 0 && state <= 2 ? states[state] : QString::number(state)};
        for (int column = 0; column < 5; ++column)
            DBGrid1->setItem(row, column, new QTableWidgetItem(cells[column]));
        DBGrid1->item(row, 0)->setData(Qt::UserRole, query.value(0));
    }
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    readLists();
}

void TfrPayChecks::readLists()
{
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT L.TRANS_ID, COALESCE(N.NAME, B.NAME), L.AMOUNT FROM PA_BANK_WAGES_LISTS L"
                                 " LEFT JOIN BENEFICIAIES N ON N.BENEFICIARY_ID = L.BENEFICIARY_ID"
                                 " LEFT JOIN BENEFICIARY_BANKS B ON B.BANK_ID = L.BANK_ID"
                                 " WHERE L.PERIOD_ID = :PERIOD ORDER BY L.TRANS_ID"));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    DBGrid4->setRowCount(0);
    for (query.open(); !query.eof(); query.next()) {
        const int row = DBGrid4->rowCount();
        DBGrid4->insertRow(row);
        const QString cells[] = {query.value(0).toString(), query.value(1).isNull() ? ::tr("Cash") : query.value(1).toString(),
                                 FieldValue::moneyText(FieldValue::toMoney(query.value(2), QString()))};
        for (int column = 0; column < 3; ++column)
            DBGrid4->setItem(row, column, new QTableWidgetItem(cells[column]));
        DBGrid4->item(row, 0)->setData(Qt::UserRole, query.value(0));
    }
    if (DBGrid4->rowCount() > 0)
        DBGrid4->setCurrentCell(0, 0);
}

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
            run.OneCheck = DBGrid1->item(row, 0)->data(Qt::UserRole).toLongLong();
        } else if (DBGrid1->rowCount() == 0) {
            throw AppError(::tr("There is no document to print"));
        } else if (!GenUtil::ConfirmYesNoCancel(::tr("All select ed pay period checks will be printed, Continue?"))) {
            return;
        }
        int sent = 0;
        RunCanvasReport(::tr("EMPLOYEE PAY CHECKS"), fileName, [&](ReportDocument& document, const std::function<void(int)>&) {
            sent = PrintPayChecksInto(dmMis->sqlConn, run, document);
            if (sent == 0)
                throw AppError(::tr("There is no document to print"));
        });
    } catch (const AppError& error) {
        readChecks();
        ShowTranslatedMessage(error.message());
        return;
    }
    readChecks();
}
