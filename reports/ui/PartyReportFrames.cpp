/*
 * Prints the reports on customers, vendors and banks: overdue and aged invoices, invoice analysis,
 * check register and customer statements. The first group shares one frame class, driven by a
 * table that names the party, the report kind and the texts. A print loads the party list and the
 * matching invoices or checks into shared dmSales datasets, links them as master and detail, runs
 * the report and unlinks them again. The customer statement works differently: it makes a list of
 * customers and runs a whole report for each. Keys such as Key1, Key10 and Key11 tie the lookup
 * boxes to the values that are read back at print time.
 */
#include "reports/ui/PartyReportFrames.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DbControls.h"
#include "reports/PartyAnalysis.h"
#include "reports/ReportParams.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// What the reports count as still owed: more than ten halalas.
constexpr char OwedAbove[] = " > 0.10";

using Party = TfrRepPartyReport::Party;

// The name serves as SQL column in selection, as the field to look up in keepPartiesWithRows and
// as the master link in BtnPrintClick, so the party list and the rows must both have a field of
// this name.
const char* partyKey(Party party)
{
    switch (party) {
    case Party::Customers:
        return "CUSTOMER_ID";
    case Party::Vendors:
        return "VENDOR_ID";
    case Party::Banks:
        return "BANK_ID";
    }
    return "";
}

// The three helpers from here on choose the shared datasets for a party. Banks leaves the switch
// and takes the last return, so each path gives a valid reference.
ClientDataSet& partyList(Party party)
{
    switch (party) {
    case Party::Customers:
        return *dmSales->cdsCustomerList;
    case Party::Vendors:
        return *dmSales->cdsVendorList;
    case Party::Banks:
        break;
    }
    return *dmSales->cdsBankList;
}

// Invoices for customers and vendors, checks for banks. It goes with rowQuery and rowStatement: a
// change for one party has to be made in all three.
ClientDataSet& rowList(Party party)
{
    switch (party) {
    case Party::Customers:
        return *dmSales->cdsInvSelectedSet;
    case Party::Vendors:
        return *dmSales->cdsVendInvSelectedSet;
    case Party::Banks:
        break;
    }
    return *dmSales->cdsCheckSelectedSet;
}

// The query that fills the dataset of rowList for the same party.
SqlDataSet& rowQuery(Party party)
{
    switch (party) {
    case Party::Customers:
        return *dmSales->qInvSelectedSet;
    case Party::Vendors:
        return *dmSales->qVendInvSelectedSet;
    case Party::Banks:
        break;
    }
    return *dmSales->qCheckSelectedSet;
}

// Puts the conditions of selection into the party's statement and sorts by date, so that rows come
// in date order within a party. The check statement knows its table as C, hence the prefix there.
QString rowStatement(Party party, const QString& where)
{
    switch (party) {
    case Party::Customers:
        return TdmSales::CustInvoiceSetStatement(where) + QStringLiteral(" ORDER BY ENTRY_DATE");
    case Party::Vendors:
        return TdmSales::VendInvoiceSetStatement(where) + QStringLiteral(" ORDER BY ENTRY_DATE");
    case Party::Banks:
        break;
    }
    return TdmSales::CheckSetStatement(where) + QStringLiteral(" ORDER BY C.CHECK_DATE");
}
}

TfrRepPartyReport::TfrRepPartyReport(QWidget* AOwner, const TSpec& Spec)
    : TfrReportFrame(AOwner)
    , m_spec(Spec)
{
    setObjectName(QString::fromLatin1(Spec.name));
    // Chooses the starting period window. Overdue and aged receivables start from the posting
    // period, the other frames from the year to date.
    if (Spec.postingPeriod)
        DefaultPostingPeriod();
    else
        DefaultYearToDate();
    dtpFiscalYear = MakeDatePicker(CurrentFiscalYearStart(), "dtpFiscalYear");
    cbFromPeriod = MakePeriodBox("Key10");
    cbFromPeriod->setObjectName(QStringLiteral("cbFromPeriod"));
    cbToPeriod = MakePeriodBox("Key11");
    cbToPeriod->setObjectName(QStringLiteral("cbToPeriod"));
    cbOneAccount = new QCheckBox(QString::fromLatin1(Spec.partyCaption), this);
    cbOneAccount->setObjectName(QStringLiteral("cbOneAccount"));
    // All three lookups store their choice under Key1, so selection can read the chosen id without
    // knowing which party it is.
    switch (Spec.party) {
    case Party::Customers:
        cbParty = MakeLookupBox("Key1", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
        break;
    case Party::Vendors:
        cbParty = MakeLookupBox("Key1", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
        break;
    case Party::Banks:
        cbParty = MakeLookupBox("Key1", dmReport->cdsBankLu, "BANK_ID", "NAME");
        break;
    }
    cbParty->setObjectName(QStringLiteral("cbParty"));
    ConnectEnabling(cbOneAccount, cbParty);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    BtnPrint = new QPushButton(QStringLiteral("Print"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    connect(BtnPrint, &QPushButton::clicked, this, &TfrRepPartyReport::BtnPrintClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeTitle(Spec.title1), 0, 0, 1, 4);
    grid->addWidget(MakeTitle(Spec.title2), 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Fiscal Year start at"), this), 2, 0);
    grid->addWidget(dtpFiscalYear, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("From Period"), this), 3, 0);
    grid->addWidget(cbFromPeriod, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 3, 2);
    grid->addWidget(cbToPeriod, 3, 3);
    grid->addWidget(cbOneAccount, 4, 0);
    grid->addWidget(cbParty, 4, 1, 1, 3);
    int row = 5;
    // Without a caption the box is not made, which is why BtnPrintClick tests the pointer before
    // the tick. The rows below move up by one in that case.
    if (Spec.keepOnlyCaption) {
        cbKeepOnly = new QCheckBox(QString::fromLatin1(Spec.keepOnlyCaption), this);
        cbKeepOnly->setObjectName(QStringLiteral("cbKeepOnly"));
        grid->addWidget(cbKeepOnly, row++, 0, 1, 4);
    }
    grid->addWidget(new QLabel(QStringLiteral("Progress"), this), row, 0);
    grid->addWidget(ProgressBar1, row++, 1, 1, 3);
    grid->addWidget(BtnPrint, row++, 3);
    grid->setRowStretch(row, 1);
    FinishCreate();
}

// Builds the WHERE text and its parameters together: each small lambda adds a condition and the
// values that condition names. Keep them paired, so that no placeholder goes unbound and no value
// is passed without its placeholder.
QString TfrRepPartyReport::selection(QVariantMap& Params) const
{
    const bool customers = m_spec.party == Party::Customers;
    QStringList where;
    // The comparison is strict: an invoice with exactly 0.10 left counts as settled, one with 0.11
    // as owed.
    const auto owed = [&] {
        where << (customers ? OwedAmount::CustomerInvoiceSql() : OwedAmount::VendorInvoiceSql()) + QLatin1StringView(OwedAbove);
    };
    // Both ends of the window are included. Checks need the C prefix of their statement, invoices
    // have none.
    const auto window = [&] {
        const QString prefix = m_spec.party == Party::Banks ? QStringLiteral("C.") : QString();
        where << prefix + QStringLiteral("PERIOD BETWEEN :FromDate AND :ToDate");
        Params.insert(QStringLiteral("FromDate"), ChosenDate("Key10"));
        Params.insert(QStringLiteral("ToDate"), ChosenDate("Key11"));
    };
    const auto year = [&] {
        where << (m_spec.party == Party::Banks ? QStringLiteral("C.FISCAL_YEAR = :FiscalYear")
                                               : QStringLiteral("FISCAL_YEAR = :FiscalYear"));
        // Fiscal years are compared as the day number of their first day, so the date picked must
        // be the exact start of the year; a day later would match a different number.
        Params.insert(QStringLiteral("FiscalYear"), toDayNumber(dtpFiscalYear->date()));
    };
    // An invoice due today already counts as due.
    const auto due = [&] {
        where << QStringLiteral("DUE_DATE <= :Today");
        Params.insert(QStringLiteral("Today"), QDate::currentDate());
    };
    // The kind decides which conditions apply. For customers, kinds 2 and 3 take neither the
    // period window nor the year, so old debts stay in the report whatever period is picked.
    switch (m_spec.kind) {
    case 1: // charges and payments
    case 4: // check register
        window();
        year();
        break;
    case 2: // overdue: every year of the customers, the window of the vendors
        due();
        owed();
        if (!customers) {
            window();
            year();
        }
        break;
    case 3: // aged: every year of the customers, the chosen one of the vendors
        owed();
        if (!customers)
            year();
        break;
    }
    // The choice narrows the rows only; the party list is loaded without a condition.
    if (cbOneAccount->isChecked()) {
        const QString prefix = m_spec.party == Party::Banks ? QStringLiteral("C.") : QString();
        where << prefix + QString::fromLatin1(partyKey(m_spec.party)) + QStringLiteral(" = :PartyId");
        Params.insert(QStringLiteral("PartyId"), ChosenInteger("Key1"));
    }
    // For overdue invoices of one vendor the text reads: DUE_DATE <= :Today AND the owed amount >
    // 0.10 AND PERIOD BETWEEN :FromDate AND :ToDate AND FISCAL_YEAR = :FiscalYear AND VENDOR_ID =
    // :PartyId.
    return where.join(QStringLiteral(" AND "));
}

// Removes from the loaded list the parties for which Rows has no record. Rows must not be linked
// to Parties yet: as a detail set it would show the current party's records only. Nothing here
// saves the deletions.
void TfrRepPartyReport::keepPartiesWithRows(ClientDataSet& Parties, ClientDataSet& Rows) const
{
    const QString key = QString::fromLatin1(partyKey(m_spec.party));
    Parties.first();
    while (!Parties.eof()) {
        // The loop moves on only after a party is kept, because deleting makes the following
        // record current. With parties 1, 2, 3 and rows for 1 and 3, party 2 is deleted, 3 takes
        // its place and is tested next; an extra next() would skip it.
        if (Rows.locate(key, Parties.fieldByName(key).value()))
            Parties.next();
        else
            Parties.deleteRecord();
    }
}

// Prints the frame's report in a fixed order: set kind and window, load the parties, load the
// rows, add the amount items for the analysis, drop parties without rows, and link the datasets
// last. The datasets are shared, so unlink goes to Print along with the work.
void TfrRepPartyReport::BtnPrintClick()
{
    const Party party = m_spec.party;
    ClientDataSet& parties = partyList(party);
    ClientDataSet& rows = rowList(party);
    ClientDataSet& items = *dmSales->cdsInvAmountItems;
    const bool analysis = m_spec.kind == 1;
    // Undoes both links. It also clears items for reports that never linked it, so it need not
    // know how far the print came.
    const auto unlink = [&] {
        rows.setMasterSource(nullptr);
        rows.setMasterFields(QString());
        items.setMasterSource(nullptr);
        items.setMasterFields(QString());
        items.setDetailFields(QString());
    };
    Print(
        [&] {
            const int fiscalYear = toDayNumber(dtpFiscalYear->date());
            const QDate from = ChosenDate("Key10");
            const QDate to = ChosenDate("Key11");
            SetPartyReportKind(m_spec.kind);
            SetWindow(fiscalYear, from, to);
            // Vendors and banks share the payables family. This is also what tells apart the
            // reports that carry the same name for customers and vendors.
            NameReportFamilyFile(party == Party::Customers ? QStringLiteral("ACC_RECEIVABLE") : QStringLiteral("ACC_PAYABLE"));
            const bool stepped = party != Party::Customers || analysis;
            switch (party) {
            case Party::Customers:
                FillList(parties, *dmSales->qCustomerList, QString());
                break;
            case Party::Vendors:
                OpenWithProgress(ProgressBar1, [&] { FillList(parties, *dmSales->qVendorList, QString()); });
                break;
            case Party::Banks:
                // An open bank list is read again, so banks changed since the last print show up.
                parties.active() ? parties.refresh() : parties.open();
                break;
            }
            // The check register, kind 4, is the one report here that goes without the auxiliary
            // tables.
            if (m_spec.kind != 4)
                dmSales->CreateReportAuxlaryTbls();
            SetReportParam("Period", ReportPeriodText(from, to, fiscalYear));
            QVariantMap params;
            // Has to come before fill is called: it puts the values into params, which the lambda
            // reads by reference.
            const QString where = selection(params);
            const auto fill = [&] { FillList(rows, rowQuery(party), rowStatement(party, where), params); };
            stepped && party != Party::Customers ? OpenWithProgress(ProgressBar1, fill) : fill();
            // The analysis also needs the amounts behind the invoices. They are derived from the
            // rows just loaded, so this step cannot come before fill.
            if (analysis) {
                ProgressBar1->setValue(0);
                // Called back while the items are added; handling events here lets the bar repaint
                // during the long loop.
                const auto step = [this] {
                    ProgressBar1->setValue(ProgressBar1->value() + 1);
                    QCoreApplication::processEvents();
                };
                party == Party::Customers ? PartyAnalysis::AddCustInvAmountItems(rows, step)
                                          : PartyAnalysis::AddVendInvAmountItems(rows, step);
            }
            // Done before the rows are linked to the parties, while a search still reaches the
            // rows of all parties.
            if (cbKeepOnly && cbKeepOnly->isChecked())
                keepPartiesWithRows(parties, rows);
            // From here the rows follow the current party: the report steps through the parties
            // and sees the rows of one at a time. The fields are named first, so the link is
            // complete once the source is set.
            rows.setMasterFields(QString::fromLatin1(partyKey(party)));
            rows.setMasterSource(&parties);
            // A second level for the analysis: the items follow the current invoice. DetailFields
            // is needed because the key is called InvoiceId in the items and INVOICE_ID in the
            // invoices.
            if (analysis) {
                items.setDetailFields(QStringLiteral("InvoiceId"));
                items.setMasterFields(QStringLiteral("INVOICE_ID"));
                items.setMasterSource(&rows);
            }
        },
        QString::fromLatin1(m_spec.report), {&rows, &parties}, unlink);
}

using P = TfrRepPartyReport::Party;

// Kind 2 for customers: all years are searched, and the period chosen does not limit the invoices.
TfrRepAccRecOverdue::TfrRepAccRecOverdue(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccRecOverdue", "ACCOUNT RECEIVABLE", "OVERDUE INVOICES", P::Customers,
                                 "One Customer", "List customers with overdue invoices only", true, 2,
                                 "Over Due Invoices"})
{
}

// Has the kind and report name of the customer version, but comes from the payables family and is
// limited to the chosen window and year.
TfrRepAccPayOverdue::TfrRepAccPayOverdue(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccPayOverdue", "ACCOUNT PAYABLE", "OVERDUE INVOICES", P::Vendors, "One Vendor",
                                 "List vendors with overdue invoices only", false, 2, "Over Due Invoices"})
{
}

// Kind 3 for customers takes all invoices still owed, due or not, of any year.
TfrRepAccRecAged::TfrRepAccRecAged(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccRecAged", "ACCOUNT RECEIVABLE", "AGED ACCOUNT RECEIVABLE", P::Customers,
                                 "One Customer", "List customers with open invoices only", true, 3,
                                 "Aged Account Receivable"})
{
}

// Unlike the receivables, the payables are limited to the chosen fiscal year; the period window
// does not limit them.
TfrRepAccPayAged::TfrRepAccPayAged(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccPayAged", "ACCOUNT PAYABLE", "AGED ACCOUNT PAYABLE", P::Vendors, "One Vendor",
                                 "List vendors with open invoices only", false, 3, "Aged Account Payable"})
{
}

// The only frame here of kind 1, and so the only one that adds and links the amount items. Settled
// invoices are included, since kind 1 has no condition on the amount owed.
TfrRepAccRecInvAnalysis::TfrRepAccRecInvAnalysis(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccRecInvAnalysis", "ACCOUNT RECEIVABLE", "INVOICE ANALYSIS", P::Customers,
                                 "One Customer", nullptr, false, 1, "Charges and Payment Analysis"})
{
}

// Lists checks by bank, so the party is a bank and the rows come from the check statement.
TfrRepAccPayCheckReg::TfrRepAccPayCheckReg(QWidget* AOwner)
    : TfrRepPartyReport(AOwner, {"TfrRepAccPayCheckReg", "ACCOUNT PAYABLE", "CHECK REGISTER", P::Banks, "One Bank", nullptr,
                                 false, 4, "Check Register"})
{
}

// ---- The customer statement.

TfrRepAccRecStatement::TfrRepAccRecStatement(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepAccRecStatement"));
    DefaultPostingPeriod();
    cbPeriod = new QCheckBox(QStringLiteral("Period"), this);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    cbDate = new QCheckBox(QStringLiteral("Entry Date"), this);
    cbDate->setObjectName(QStringLiteral("cbDate"));
    cbFromPeriod = MakePeriodBox("Key10");
    cbFromPeriod->setObjectName(QStringLiteral("cbFromPeriod"));
    cbToPeriod = MakePeriodBox("Key11");
    cbToPeriod->setObjectName(QStringLiteral("cbToPeriod"));
    const QDate today = QDate::currentDate();
    dtpFromDate = MakeDatePicker(QDate(today.year(), today.month(), 1), "dtpFromDate");
    dtpToDate = MakeDatePicker(today, "dtpToDate");
    // Period and entry date are two ways to give the window. The print looks at cbPeriod alone:
    // ticked means periods, unticked means entry dates.
    ConnectModeSwitch(cbPeriod, cbDate, {cbFromPeriod, cbToPeriod}, {dtpFromDate, dtpToDate});
    dtpFiscalYear = MakeDatePicker(CurrentFiscalYearStart(), "dtpFiscalYear");
    dbluCustomer = MakeLookupBox("Key1", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    dbluCustomer->setObjectName(QStringLiteral("dbluCustomer"));

    auto* printFor = new QGroupBox(QStringLiteral("Print statement for"), this);
    printFor->setObjectName(QStringLiteral("gbPrintFor"));
    rgPrintFor = new QButtonGroup(this);
    auto* forColumn = new QVBoxLayout(printFor);
    // The ids 0, 1 and 2 are the modes BtnPrintClick tests: one customer, all, or those ticked in
    // the list. The order of the captions must match.
    int id = 0;
    for (const char* caption : {"One customer", "All customers", "Select customers"}) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), printFor);
        button->setObjectName(QStringLiteral("rbPrintFor%1").arg(id));
        rgPrintFor->addButton(button, id++);
        forColumn->addWidget(button);
    }
    rgPrintFor->button(0)->setChecked(true);
    lbCustomers = new QListWidget(this);
    lbCustomers->setObjectName(QStringLiteral("lbCustomers"));
    fillCustomerChoices();
    // The first button was checked before the handler below is connected, so the handler does not
    // run for it and the list has to be disabled by hand.
    lbCustomers->setEnabled(false);
    // The signal comes twice for one click, for the button going off and for the one going on.
    // Only the second counts, or the state would depend on the order of the two.
    connect(rgPrintFor, &QButtonGroup::idToggled, this, [this](int button, bool on) {
        if (on) {
            dbluCustomer->setEnabled(button == 0);
            lbCustomers->setEnabled(button == 2);
        }
    });
    cbOnlyDue = new QCheckBox(QStringLiteral("Print if invoices are due"), this);
    cbOnlyDue->setObjectName(QStringLiteral("cbOnlyDue"));

    auto* destination = new QGroupBox(QStringLiteral("Print destination"), this);
    destination->setObjectName(QStringLiteral("gbDestination"));
    rgDestination = new QButtonGroup(this);
    auto* destColumn = new QVBoxLayout(destination);
    // Numbered afresh from 0 for this group; BtnPrintClick takes id 1 as the printer and anything
    // else as the screen.
    id = 0;
    for (const char* caption : {"Send report to screen", "Send report to printer"}) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), destination);
        button->setObjectName(QStringLiteral("rbDestination%1").arg(id));
        rgDestination->addButton(button, id++);
        destColumn->addWidget(button);
    }
    rgDestination->button(0)->setChecked(true);
    BtnPrint = new QPushButton(QStringLiteral("Print"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    connect(BtnPrint, &QPushButton::clicked, this, &TfrRepAccRecStatement::BtnPrintClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeTitle("ACCOUNT RECEIVABLE"), 0, 0, 1, 4);
    grid->addWidget(MakeTitle("CUSTOMER STATEMENT"), 1, 0, 1, 4);
    grid->addWidget(cbPeriod, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 2, 1);
    grid->addWidget(cbFromPeriod, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 3, 1);
    grid->addWidget(cbToPeriod, 3, 2);
    grid->addWidget(cbDate, 4, 0);
    grid->addWidget(dtpFromDate, 4, 2);
    grid->addWidget(dtpToDate, 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fiscal Year"), this), 6, 0);
    grid->addWidget(dtpFiscalYear, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("Customer"), this), 7, 0);
    grid->addWidget(dbluCustomer, 7, 1, 1, 3);
    grid->addWidget(printFor, 8, 0, 1, 2);
    grid->addWidget(lbCustomers, 8, 2, 2, 2);
    grid->addWidget(destination, 9, 0, 1, 2);
    grid->addWidget(cbOnlyDue, 10, 0, 1, 2);
    grid->addWidget(BtnPrint, 10, 3);
    grid->setRowStretch(11, 1);
    FinishCreate();
}

// Fills the tick list from the customer lookup. The id is stored with the item, since the visible
// name need not be unique and the print works by id.
void TfrRepAccRecStatement::fillCustomerChoices()
{
    ClientDataSet& customers = *dmReport->cdsCustLu;
    if (!customers.active())
        customers.open();
    for (customers.first(); !customers.eof(); customers.next()) {
        auto* item = new QListWidgetItem(customers.fieldByName(QStringLiteral("NAME")).asString(), lbCustomers);
        item->setData(Qt::UserRole, customers.fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger());
        // Leaves out the selectable flag: a highlighted line would look chosen, while only the
        // tick counts.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Settles the texts and the list of customers first, then prints a statement for each one. A
// failed statement does not stop the others; the failures are gathered into one message at the
// end.
void TfrRepAccRecStatement::BtnPrintClick()
{
    ClientDataSet& customers = *dmSales->cdsCustomerList;
    ReportSystem& engine = *dmReport->RvSystem1;
    // Saved before the print starts, because the loop sets the destination for each statement; the
    // closing lambda puts it back.
    const ReportDestination destination = engine.defaultDestination();
    PrintRuns(
        [&] {
            const int fiscalYear = toDayNumber(dtpFiscalYear->date());
            const QDate from = ChosenDate("Key10");
            const QDate to = ChosenDate("Key11");
            SetPartyReportKind(4);
            SetWindow(fiscalYear, from, to);
            NameReportFamilyFile(QStringLiteral("ACC_RECEIVABLE"));
            // Made once and used by every statement of the run. Equal periods give "For: " and the
            // one period; different ones give "From: " the first and "To: " the last.
            if (cbPeriod->isChecked())
                m_periodText = from == to ? ReportFamilyText(QStringLiteral("For: ")) + cbFromPeriod->currentText()
                                          : ReportFamilyText(QStringLiteral("From: ")) + cbFromPeriod->currentText() + u' '
                                                + ReportFamilyText(QStringLiteral("To: ")) + cbToPeriod->currentText();
            else
                m_periodText = ReportDateRangeText(dtpFromDate->date(), dtpToDate->date());
            // Loaded whole in every mode: it is used to check the single customer, to walk all
            // customers and to find the name for a failure message.
            FillList(customers, *dmSales->qCustomerList, QString());
            QList<int> chosen;
            const int mode = rgPrintFor->checkedId();
            if (mode == 0) {
                const int customer = ChosenInteger("Key1");
                // An id that is not in the list stops the run here, before anything has been
                // printed.
                if (!customers.locate(QStringLiteral("CUSTOMER_ID"), customer))
                    throw AppError(TranslateMessageText(QStringLiteral("Error: 003; Could not find the customer no: "))
                                   + QString::number(customer));
                chosen << customer;
            } else {
                // The ticks are gathered into a set, then the customer list is walked, so
                // statements come out in the order of that list. A ticked customer who is no
                // longer in it is left out.
                QSet<int> ticked;
                for (int i = 0; i < lbCustomers->count(); ++i)
                    if (lbCustomers->item(i)->checkState() == Qt::Checked)
                        ticked << lbCustomers->item(i)->data(Qt::UserRole).toInt();
                for (customers.first(); !customers.eof(); customers.next()) {
                    const int customer = customers.fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger();
                    if (mode == 1 || ticked.contains(customer))
                        chosen << customer;
                }
            }
            const ReportDestination chosenDestination =
                rgDestination->checkedId() == 1 ? ReportDestination::Printer : ReportDestination::Preview;
            QStringList failed;
            for (int customer : chosen) {
                // The setup window of one statement leaves its choice in the engine.
                engine.setDefaultDestination(chosenDestination);
                try {
                    PrintCustomerStatement(customer);
                } catch (const AbortError&) {
                    // An abort is meant for the whole run, so it is passed on and not counted as
                    // one failed statement.
                    throw;
                } catch (const AppError& error) {
                    // The name and the message go in with a single arg call, so a percent sign
                    // followed by a digit in a customer's name is not taken for the next
                    // placeholder.
                    failed << QStringLiteral("%1 %2: %3")
                                  .arg(customer)
                                  .arg(customers.lookup(QStringLiteral("CUSTOMER_ID"), customer, QStringLiteral("NAME")).toString(),
                                       error.message());
                }
            }
            // Raised only after the loop, when the other statements are done. With two failures
            // among five customers the text starts "Statements not printed: 2 of 5", followed by
            // one line for each failure.
            if (!failed.isEmpty())
                throw AppError(TranslateMessageText(QStringLiteral("Statements not printed: %1 of %2"))
                                   .arg(failed.size())
                                   .arg(chosen.size())
                               + u'\n' + failed.join(u'\n'));
        },
        {&customers}, [&] {
            engine.setDefaultDestination(destination);
            // The print may have failed before the list was opened, so it is emptied only if it is
            // active.
            if (customers.active())
                customers.emptyDataSet();
        });
}

// Loads the customer's due and still owed invoices of the fiscal year and prints them as one
// statement. Returns false if it was skipped for lack of such invoices, true once it has run;
// errors go up to the caller's loop.
bool TfrRepAccRecStatement::PrintCustomerStatement(int CustomerId)
{
    ClientDataSet& invoices = *dmSales->cdsInvSelectedSet;
    QStringList where{QStringLiteral("DUE_DATE <= :Today"), OwedAmount::CustomerInvoiceSql() + QLatin1StringView(OwedAbove),
                      QStringLiteral("CUSTOMER_ID = :CustomerId"), QStringLiteral("FISCAL_YEAR = :FiscalYear")};
    QVariantMap params{{QStringLiteral("Today"), QDate::currentDate()},
                       {QStringLiteral("CustomerId"), CustomerId},
                       {QStringLiteral("FiscalYear"), toDayNumber(dtpFiscalYear->date())}};
    // Both branches use the names FromDate and ToDate, but only one runs, so each name is bound
    // once. The test matches the one that chose m_periodText, so the heading names the window the
    // rows come from.
    if (cbPeriod->isChecked()) {
        where << QStringLiteral("PERIOD BETWEEN :FromDate AND :ToDate");
        params.insert(QStringLiteral("FromDate"), ChosenDate("Key10"));
        params.insert(QStringLiteral("ToDate"), ChosenDate("Key11"));
    } else {
        where << QStringLiteral("ENTRY_DATE BETWEEN :FromDate AND :ToDate");
        params.insert(QStringLiteral("FromDate"), dtpFromDate->date());
        params.insert(QStringLiteral("ToDate"), dtpToDate->date());
    }
    FillList(invoices, *dmSales->qInvSelectedSet,
             TdmSales::CustInvoiceSetStatement(where.join(QStringLiteral(" AND "))) + QStringLiteral(" ORDER BY ENTRY_DATE"),
             params);
    // Closes the shared invoice dataset on every way out from here: the early return, the normal
    // end and an error in the report.
    struct Close {
        ClientDataSet& set;
        ~Close() { set.close(); }
    } close{invoices};
    // The rows are limited to due invoices either way; the box only decides whether a customer
    // without any still gets an empty statement.
    if (cbOnlyDue->isChecked() && invoices.isEmpty())
        return false;
    // Every statement sets all it prints: its own customer, the user
    // printing as its creator, the window.
    ClearReportParamsPending = true;
    // The flag was raised on the line before, so the clearing takes place for each statement and
    // no value of the previous customer is carried over. All parameters have to be set after this
    // call.
    ClearReportParamsIfPending();
    FillReportHeaderFooter();
    SetDocumentCustomerParams(CustomerId);
    SetReportCreatorParams(CurEmpInt("EMPLOYEE_ID"));
    SetReportParam("Period", m_periodText);
    RunReportWithEnglishResources(QStringLiteral("Customer Statement"), QString());
    return true;
}
