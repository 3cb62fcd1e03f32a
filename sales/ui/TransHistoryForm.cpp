/*
 * Shows the ledger history of one customer or vendor with its balance, and opens the voucher or
 * source document behind a line. The party is the current row of dmSales->cdsCustomers or
 * cdsVendors, so that row must be set before the form is opened. One grid serves both: open
 * attaches the matching history dataset to DataSource1, the other methods reach it through
 * History, and Close detaches it. The double click and both buttons meet in DBGridDblClick, where
 * the selected column decides what is opened.
 */
#include "sales/ui/TransHistoryForm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "sales/PartyHistory.h"
#include "sales/SalesDm.h"
#include "shell/ui/HostForm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

TfmTransHistory::TfmTransHistory(QWidget* parent)
    : LanguageDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmTransHistory"));
    setWindowTitle(QStringLiteral("Transaction history"));
    DataSource1 = new DataSource(nullptr, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid"));
    DBGrid1->setDataSource(DataSource1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setStyleSheet(QStringLiteral("background: lightgray"));
    dbluFiscalYear = new DBLookupComboBox(this);
    dbluFiscalYear->setObjectName(QStringLiteral("dbluFiscalYear"));
    dbluFiscalYear->setListSource(new DataSource(dmReport->cdsFiscalYearLu, dbluFiscalYear));
    dbluFiscalYear->setKeyField(QStringLiteral("FISCAL_YEAR_START"));
    dbluFiscalYear->setListField(QStringLiteral("YearNo"));
    dbluFiscalYear->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("All"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("Journal Voucher"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Show source"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    auto* balance = new QLabel(QStringLiteral("Balance"), this);
    balance->setObjectName(QStringLiteral("lblBalance"));
    balance->setBuddy(Edit1);
    layout->addWidget(balance, 0, 2, Qt::AlignTrailing);
    layout->addWidget(Edit1, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Year"), this), 1, 0);
    layout->addWidget(dbluFiscalYear, 1, 1);
    layout->addWidget(CheckBox1, 1, 2);
    layout->addWidget(DBGrid1, 2, 0, 1, 4);
    layout->addWidget(Button1, 3, 2);
    layout->addWidget(Button2, 3, 3);
    resize(640, 420);

    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluFiscalYearClick(); }); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { runFormAction([this] { CheckBox1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { DBGridDblClick(); }); };
    // Held in a member, so the way a frame is shown can be replaced; DBGridDblClick shows nothing
    // if it is empty. The host here lives only for the one call.
    ShowFrame = [this](const QString& frameClass) {
        TfmHost host(this);
        host.Display(frameClass, false, {});
    };
}

TfmTransHistory::~TfmTransHistory() = default;

// Null before the first open and after Close, so callers test it.
ClientDataSet* TfmTransHistory::History() const
{
    return DataSource1->dataSet();
}

void TfmTransHistory::open(bool customers)
{
    // The history of the other kind of party is closed, so one at most stays open. A dataset
    // already open is refreshed, because the party may have changed since it was read.
    ClientDataSet& history = customers ? *dmSales->cdsCustHistory : *dmSales->cdsVendHistory;
    (customers ? dmSales->cdsVendHistory : dmSales->cdsCustHistory)->close();
    history.active() ? history.refresh() : history.open();
    ClientDataSet& parties = customers ? *dmSales->cdsCustomers : *dmSales->cdsVendors;
    const int party = parties.fieldByName(customers ? QStringLiteral("CUSTOMER_ID") : QStringLiteral("VENDOR_ID")).asInteger();
    // Worked out from the party alone, with no year passed: filtering the lines later leaves this
    // figure as it is.
    Edit1->setText(PartyHistoryBalance(customers, party));
    DataSource1->setDataSet(&history);
    GridColumns& columns = DBGrid1->columns();
    // The form is used again for either kind of party, so the columns are rebuilt on each opening
    // and not added to the earlier ones.
    columns.clear();
    const struct {
        const char* field;
        const char* title;
    } shown[] = {{"ENTRY_DATE", "Date"}, {"Year", "Year"},     {"PERIOD", "Period"},    {"Credit", "Credit"},
                 {"Debit", "Debit"},     {"Source", "Source"}, {"SOURCE_ID", "Source id"}, {"JOR_VOUCH_ID", "Gen Ledger"}};
    for (const auto& column : shown) {
        // A field this history does not have is left out, so one list of columns can serve
        // customers and vendors.
        if (!history.findField(QString::fromLatin1(column.field)))
            continue;
        columns.add(QString::fromLatin1(column.field)).setTitle(captionText(QString::fromLatin1(column.title)));
    }
    Label1->setText(TranslateMessageText(customers ? QStringLiteral("Customer: ") : QStringLiteral("Vendor: "))
                    + parties.fieldByName(QStringLiteral("NAME")).asString());
    // Close wiped the filter from the dataset, but the form keeps its boxes. A year filter that
    // was on at the last showing is therefore set again from them.
    if (!CheckBox1->isChecked() && dbluFiscalYear->isEnabled())
        applyYear();
}

void TfmTransHistory::OpenForCustomer()
{
    open(true);
}

void TfmTransHistory::OpenForVendor()
{
    open(false);
}

// Harmless without a history. The filter is removed before closing because the dataset is shared
// through dmSales and would carry it to its next user.
void TfmTransHistory::Close()
{
    if (ClientDataSet* history = History()) {
        history->setFiltered(false);
        history->setFilter({});
        history->close();
    }
    DataSource1->setDataSet(nullptr);
}

void TfmTransHistory::showModally(bool customers)
{
    // Closed again however the opening ends.
    struct Closing {
        TfmTransHistory* form;
        ~Closing() { form->Close(); }
    } closing{this};
    // If this throws, exec is skipped, and the destructor of closing still detaches whatever had
    // been attached.
    open(customers);
    exec();
}

void TfmTransHistory::ShowCustomerHistory()
{
    showModally(true);
}

void TfmTransHistory::ShowVendorHistory()
{
    showModally(false);
}

// Runs after open has loaded the lines, and only puts the current fiscal year into the box;
// without a current year the box stays as it is.
void TfmTransHistory::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    widenWindowForGrids(*this);
    ClientDataSet& year = *dmMain->cdsCurFiscalYear;
    if (year.active() && !year.isEmpty()) {
        SetYear(year.fieldByName(QStringLiteral("FISCAL_YEAR_START")).value());
    }
}

void TfmTransHistory::SetYear(const QVariant& FiscalYearStart)
{
    ClientDataSet& years = *dmReport->cdsFiscalYearLu;
    // Record numbers count from 1 and the box from 0, so the third year has index 2. Setting the
    // index in code does not raise activated, so this alone does not filter the lines.
    if (years.active() && years.locate(QStringLiteral("FISCAL_YEAR_START"), FiscalYearStart))
        dbluFiscalYear->setCurrentIndex(years.recNo() - 1);
}

// The filter is switched off first, so with no year selected all lines are shown. A key of 7 gives
// the filter FISCAL_YEAR_START = 7.
void TfmTransHistory::applyYear()
{
    ClientDataSet* history = History();
    if (!history)
        return;
    history->setFiltered(false);
    const QVariant year = dbluFiscalYear->keyValue();
    if (year.isNull())
        return;
    history->setFilter(QStringLiteral("FISCAL_YEAR_START = %1").arg(year.toLongLong()));
    history->setFiltered(true);
}

void TfmTransHistory::dbluFiscalYearClick()
{
    applyYear();
}

// Checking the box removes the filter and locks the year; unchecking unlocks the year and filters
// at once by the one selected.
void TfmTransHistory::CheckBox1Click()
{
    dbluFiscalYear->setEnabled(!CheckBox1->isChecked());
    if (CheckBox1->isChecked()) {
        if (ClientDataSet* history = History()) {
            history->setFilter({});
            history->setFiltered(false);
        }
        return;
    }
    applyYear();
}

void TfmTransHistory::DBGridDblClick()
{
    ClientDataSet* history = History();
    if (!history || history->isEmpty())
        return;
    const Field* column = DBGrid1->selectedField();
    // Only the JOR_VOUCH_ID column stands for the voucher, which is kind 25. From another column,
    // or with none selected, the line's own source is opened: SOURCE_TYPE 23 with SOURCE_ID 88
    // asks for record 88 of kind 23.
    const bool voucher = column && column->fieldName() == QStringLiteral("JOR_VOUCH_ID");
    const int kind = voucher ? 25 : history->fieldByName(QStringLiteral("SOURCE_TYPE")).asInteger();
    const qint64 key = history->fieldByName(voucher ? QStringLiteral("JOR_VOUCH_ID") : QStringLiteral("SOURCE_ID")).asLargeInt();
    // The grid shows the current lines again, whatever the outcome.
    struct Reopen {
        ClientDataSet* history;
        ~Reopen()
        {
            history->close();
            history->open();
        }
    } reopen{history};
    // Kind and key were read above, before the history is closed and opened again on leaving. That
    // happens after ShowFrame has returned, or when an error passes through. An empty name means
    // there is no frame to show.
    const QString frame = LocateHistorySource(kind, key);
    if (!frame.isEmpty() && ShowFrame)
        ShowFrame(frame);
}

// Selects the voucher column and then acts as a double click there, so both ways share one path.
void TfmTransHistory::Button1Click()
{
    if (GridColumn* column = DBGrid1->columns().find(QStringLiteral("JOR_VOUCH_ID")))
        DBGrid1->setSelectedIndex(column->index());
    DBGridDblClick();
}

// Year merely serves as a column other than the voucher's, which makes the double click open the
// source.
void TfmTransHistory::Button2Click()
{
    if (GridColumn* column = DBGrid1->columns().find(QStringLiteral("Year")))
        DBGrid1->setSelectedIndex(column->index());
    DBGridDblClick();
}

// Hands out one shared form, created at the first call. The QPointer turns null if the form is
// deleted, so the next call makes a new one and does not return a dangling reference.
TfmTransHistory& TransHistoryForm()
{
    static QPointer<TfmTransHistory> form;
    if (!form)
        form = new TfmTransHistory;
    return *form;
}
