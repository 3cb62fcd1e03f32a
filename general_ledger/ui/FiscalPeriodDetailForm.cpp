/*
 * Lists the periods of the branch and fiscal year chosen in two combo boxes and starts the closing
 * of the selected one. The combo boxes carry the keys as item data, which branch() and year() read
 * back for loadPeriods(). Each table row keeps its real end date and shut flag in the cell of
 * column 1, where rowChanged() and closePeriod() look for them. The closing itself is done by
 * BeginPeriodClosing() and the check list dialog, after which the table is loaded again.
 */
#include "general_ledger/ui/FiscalPeriodDetailForm.h"

#include "foundation/Translate.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/ui/PerCloseCheckListForm.h"
#include "ledger/MainDm.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfmFiscalPeriodDetail::TfmFiscalPeriodDetail(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmFiscalPeriodDetail"));
    setWindowTitle(QStringLiteral("Fiscal Period Maintenance"));
    dbluFiscalYear = new QComboBox(this);
    dbluFiscalYear->setObjectName(QStringLiteral("dbluFiscalYear"));
    dbluBranch = new QComboBox(this);
    dbluBranch->setObjectName(QStringLiteral("dbluBranch"));
    dbgPeriods = new QTableWidget(0, 3, this);
    dbgPeriods->setObjectName(QStringLiteral("dbgPeriods"));
    dbgPeriods->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("End date"), QStringLiteral("Shut Down")});
    dbgPeriods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPeriods->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPeriods->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPeriods->horizontalHeader()->setStretchLastSection(true);
    btnClosePeriod = new QPushButton(QStringLiteral("Close period"), this);
    btnClosePeriod->setObjectName(QStringLiteral("btnClosePeriod"));
    btnClosePeriod->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fiscal year"), dbluFiscalYear);
    form->addRow(QStringLiteral("Branch"), dbluBranch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dbgPeriods);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClosePeriod);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(520, 420);

    // The lookups' lists.
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (!years.active())
        years.open();
    const Field& start = years.fieldByName(QStringLiteral("FISCAL_YEAR_START"));
    for (int n = 1; n <= years.recordCount(); ++n) {
        // The key is the day number of the year's start, while the text shows the calendar year
        // worked out from it. Lookups must use the key, not the year seen on screen.
        const int key = years.valueAt(n, start).toInt();
        dbluFiscalYear->addItem(QString::number(TdmMain::ConvertToCalanderFiscalYear(fromDayNumber(key))), key);
    }
    // Unlike the fiscal years, the branches are not opened here; the code counts on the dataset
    // being open already.
    ClientDataSet& branches = *dmMis->cdsBranches;
    const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
    const Field& name = branches.fieldByName(QStringLiteral("NAME"));
    for (int n = 1; n <= branches.recordCount(); ++n)
        dbluBranch->addItem(branches.valueAt(n, name).toString(), branches.valueAt(n, id));

    // Connected only after both boxes are filled, as the first item added changes the current
    // index and would load periods too early. The table therefore starts empty until
    // SetYearAndBranch() or a new choice loads it.
    connect(dbluFiscalYear, &QComboBox::currentIndexChanged, this, [this] { loadPeriods(); });
    connect(dbluBranch, &QComboBox::currentIndexChanged, this, [this] { loadPeriods(); });
    connect(dbgPeriods, &QTableWidget::currentCellChanged, this, [this] { rowChanged(); });
    connect(btnClosePeriod, &QPushButton::clicked, this, [this] { runFormAction([this] { closePeriod(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// FiscalYear is the day number kept as item data, not a calendar year. A year or branch that is
// not in its list leaves that box as it was.
void TfmFiscalPeriodDetail::SetYearAndBranch(int FiscalYear, int Branch)
{
    if (const int index = dbluFiscalYear->findData(FiscalYear); index >= 0)
        dbluFiscalYear->setCurrentIndex(index);
    if (const int index = dbluBranch->findData(Branch); index >= 0)
        dbluBranch->setCurrentIndex(index);
    // A box already on the wanted entry emits no signal, so the load is asked for explicitly.
    loadPeriods();
}

void TfmFiscalPeriodDetail::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        // The table is read again only when the call returns true.
        if (OfferToShutEarlierPeriods(branch(), QDate::currentDate()))
            loadPeriods();
    });
}

int TfmFiscalPeriodDetail::branch() const
{
    // With nothing chosen the data is invalid and converts to 0, which can't be told from branch
    // 0.
    return dbluBranch->currentData().toInt();
}

int TfmFiscalPeriodDetail::year() const
{
    return dbluFiscalYear->currentData().toInt();
}

void TfmFiscalPeriodDetail::loadPeriods()
{
    const QList<TBranchPeriodRow> rows = BranchPeriodsOf(branch(), year());
    dbgPeriods->setRowCount(int(rows.size()));
    for (int n = 0; n < rows.size(); ++n) {
        const TBranchPeriodRow& row = rows.at(n);
        auto* end = new QTableWidgetItem(DateText::formatDate(row.endDate));
        // The date itself is stored beside its formatted text, so closePeriod() needn't parse what
        // is displayed.
        end->setData(Qt::UserRole, row.endDate);
        end->setData(Qt::UserRole + 1, row.shut);
        dbgPeriods->setItem(n, 0, new QTableWidgetItem(row.description));
        dbgPeriods->setItem(n, 1, end);
        dbgPeriods->setItem(n, 2, new QTableWidgetItem(TranslateMessageText(row.shut ? QStringLiteral("Yes") : QStringLiteral("No"))));
    }
    // Replacing the items under an unchanged current cell emits no signal, so the button is
    // brought up to date here.
    rowChanged();
}

void TfmFiscalPeriodDetail::rowChanged()
{
    // currentRow() is -1 when no row is current, and a row can still lack its item while the table
    // is being filled. Both give a null pointer and a disabled button.
    const QTableWidgetItem* end = dbgPeriods->currentRow() < 0 ? nullptr : dbgPeriods->item(dbgPeriods->currentRow(), 1);
    btnClosePeriod->setEnabled(end && !end->data(Qt::UserRole + 1).toBool());
}

void TfmFiscalPeriodDetail::closePeriod()
{
    const int row = dbgPeriods->currentRow();
    if (row < 0)
        return;
    const QDate end = dbgPeriods->item(row, 1)->data(Qt::UserRole).toDate();
    // Must run before the check list is prepared, which needs to know whether anything is
    // unposted.
    const bool unposted = BeginPeriodClosing(branch(), end);
    TfmPerCloseCheckList checkList(this);
    checkList.Prepare(dbluBranch->currentText(), unposted);
    checkList.exec();
    // Done however the check list was left, since the period may have been shut meanwhile. The
    // load replaces the items, so only the row number is kept, to select the same row again.
    loadPeriods();
    dbgPeriods->setCurrentCell(row, 0);
}
