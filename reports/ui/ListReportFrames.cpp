/*
 * Builds the order list, vendor list and part detail frames, and the two choosers that lead to
 * reports. The order list frames share one base class: a table of names, captions and buttons
 * makes the frame, and a click turns its button into a filter on the shared sales or purchase
 * dataset, prints, and takes the filter off again. The vendor list filters its dataset in the same
 * way, while the part details run the report once for each part read from the database. Datasets
 * and the report engine are shared with the rest of the program, so whatever a print changes on
 * them is put back when it ends, also after an error.
 */
#include "reports/ui/ListReportFrames.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DbControls.h"
#include "reports/PartPrint.h"
#include "reports/RptShared.h"
#include "reports/ui/AbortPrintingForm.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace {
// The current row's key of a party list; null when it has none.
QVariant currentParty(ClientDataSet& parties, const char* key)
{
    // An inactive or empty list has no current row, so it is ruled out before the field is read;
    // callers test the result with isNull().
    if (!parties.active() || parties.isEmpty())
        return {};
    return parties.fieldByName(QString::fromLatin1(key)).value();
}

// The filter of a dataset set for the scope and switched off after it,
// also when the scope leaves by an error.
struct ScopedFilter {
    ClientDataSet& set;
    // An empty filter text leaves filtering off, so all rows stay visible. That is how a button
    // without a condition prints everything.
    ScopedFilter(ClientDataSet& set, const QString& filter)
        : set(set)
    {
        set.setFilter(filter);
        set.setFiltered(!filter.isEmpty());
    }
    ~ScopedFilter()
    {
        // The filter is cleared, not put back to what it was before, so two of these must not be
        // nested on the same dataset: the inner one would leave the outer one's rows unfiltered.
        set.setFiltered(false);
        set.setFilter(QString());
    }
};
}

// ---- Order lists.

TfrRepOrderList::TfrRepOrderList(QWidget* AOwner, const TSpec& Spec)
    : TfrReportFrame(AOwner)
    , m_spec(Spec)
{
    // The frame is built wholly from Spec. m_spec keeps its own copy because the table handed in
    // by the derived constructor is a temporary; the texts in it are string literals, so the
    // copied pointers stay valid.
    setObjectName(QString::fromLatin1(Spec.name));
    const QDate today = QDate::currentDate();
    CheckBox1 = new QCheckBox(QStringLiteral("Time range"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    dtpFrom = MakeDatePicker(QDate(today.year(), 1, 1), "dtpFrom");
    dtpTo = MakeDatePicker(today, "dtpTo");
    ConnectEnabling(CheckBox1, dtpFrom);
    ConnectEnabling(CheckBox1, dtpTo);
    auto* status = new QGroupBox(QStringLiteral("Report by status"), this);
    status->setObjectName(QStringLiteral("gbStatus"));
    auto* buttons = new QVBoxLayout(status);
    for (const TButton& spec : Spec.buttons) {
        auto* button = new QPushButton(QString::fromLatin1(spec.caption), status);
        button->setObjectName(QString::fromLatin1(spec.name));
        buttons->addWidget(button);
        StatusButtons << button;
        // The value is copied for the lambda. The button table belongs to the constructor's
        // argument and is gone by the time a click comes, so a reference to spec would dangle.
        const Keep kept = spec.keep;
        connect(button, &QPushButton::clicked, this, [this, kept] { statusClicked(kept); });
    }
    auto* grid = new QGridLayout(this);
    int row = 0;
    // A frame without a title starts its controls at row 0 instead of 1; row carries the shift
    // down to the stretch row at the end.
    if (Spec.title)
        grid->addWidget(MakeTitle(Spec.title), row++, 0, 1, 4);
    grid->addWidget(CheckBox1, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), row, 1);
    grid->addWidget(dtpFrom, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), row, 1);
    grid->addWidget(dtpTo, row++, 2);
    grid->addWidget(status, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    FinishCreate();
}

// Gives the dataset as it is shared through dmSales, not a copy: a filter set on it is seen by
// everything else that uses the dataset.
ClientDataSet& TfrRepOrderList::orders() const
{
    return m_spec.orders == Orders::Sale ? *dmSales->cdsSaleOrders : *dmSales->cdsPurOrders;
}

// Works in two steps: the button's choice gives a condition or none, then the date range is joined
// to it if ticked. Status numbers are the same for sales and purchases; the party key and the
// closing date have different column names, picked by sale.
QString TfrRepOrderList::FilterOf(Keep Kept) const
{
    using F = FilterBuilder;
    using C = FilterBuilder::Compare;
    const bool sale = m_spec.orders == Orders::Sale;
    const QString status = QStringLiteral("STATUS");
    // Limits a condition to the current customer or vendor; given no condition, the party alone is
    // the filter.
    const auto ofParty = [&](const std::optional<F>& condition) {
        const char* key = sale ? "CUSTOMER_ID" : "VENDOR_ID";
        const QVariant party = currentParty(sale ? *dmSales->cdsCustomers : *dmSales->cdsVendors, key);
        // With no current party the key is matched against an empty list, so the filter still
        // carries a party condition and does not turn into one over all parties.
        F own = party.isNull() ? F::in(QString::fromLatin1(key), {}) : F::equals(QString::fromLatin1(key), party);
        return condition ? own && *condition : own;
    };
    std::optional<F> kept;
    switch (Kept) {
    case Keep::Ownered:
        // Both bounds are exclusive, so statuses 2, 3 and 4 are kept; 1 and 5 belong to the next
        // two cases.
        kept = F::compare(status, C::Greater, 1) && F::compare(status, C::Less, 5);
        break;
    case Keep::NotOwnered:
        kept = F::equals(status, 5);
        break;
    case Keep::Missed:
        // Status 1 alone is not enough: the closing date must lie before today. An order that
        // closes today is not missed yet.
        kept = F::equals(status, 1)
               && F::compare(sale ? QStringLiteral("CLOSING_DATE") : QStringLiteral("CLOSED_ON"), C::Less,
                             QDate::currentDate());
        break;
    case Keep::Completed:
        kept = ofParty(F::equals(status, 3));
        break;
    case Keep::Closed:
        kept = ofParty(F::equals(status, 4));
        break;
    case Keep::OnOrder:
        kept = ofParty(F::equals(status, 2));
        break;
    case Keep::AllOfParty:
        // Differs from All in that it keeps the current party's orders only, in any status.
        kept = ofParty(std::nullopt);
        break;
    case Keep::All:
        break;
    }
    if (CheckBox1->isChecked()) {
        const QString date = QStringLiteral("ORDER_DATE");
        // The upper bound is the day after dtpTo, exclusive, so orders with a time of day on the
        // last day are kept. With dtpTo at 31 March the test is before 1 April, and an order of 31
        // March 15:30 passes.
        const F range = F::compare(date, C::GreaterOrEqual, dtpFrom->date())
                        && F::compare(date, C::Less, dtpTo->date().addDays(1));
        // The range narrows the button's condition, or is the whole filter when the button has
        // none.
        kept = kept ? *kept && range : range;
    }
    return kept ? kept->text() : QString();
}

// Runs one print from a button: checks for unsaved purchase edits, opens the dataset if needed,
// filters, prints. It is called from a Qt signal, so the errors caught here end in a message, and
// an abort ends the print without one.
void TfrRepOrderList::statusClicked(Keep Kept)
{
    try {
        ClientDataSet& set = orders();
        // A print reads the orders as they are saved: edits not saved yet
        // stay with the user, who saves or cancels them first.
        if (m_spec.orders == Orders::Purchase
            && (set.changeCount() > 0 || set.state() == DataSetState::Edit || set.state() == DataSetState::Insert))
            throw AppError(TranslateMessageText(QStringLiteral("Save or cancel the purchase orders first")));
        if (!set.active())
            set.open();
        // Must live until PrintOrderList returns, since the report reads its rows through this
        // filter. The end of the try block takes it off before an error is shown.
        ScopedFilter filter(set, FilterOf(Kept));
        PrintOrderList();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

// Sets no filter of its own: it prints the rows the dataset lets through at the moment, so
// statusClicked filters first. Old parameters are cleared before the header and footer are filled,
// or the new values would go with them.
void TfrRepOrderList::PrintOrderList()
{
    ClearReportParamsIfPending();
    NameReportFamilyFile(QString::fromLatin1(m_spec.family));
    FillReportHeaderFooter();
    RunReportWithEnglishResources(QString::fromLatin1(m_spec.report), QString());
}

using Kept = TfrRepOrderList::Keep;
using Ord = TfrRepOrderList::Orders;

// The four buttons work on status and dates alone, so the current customer plays no part in this
// list.
TfrRepSaleQoutes::TfrRepSaleQoutes(QWidget* AOwner)
    : TfrRepOrderList(AOwner, {"TfrRepSaleQoutes",
                               "Customer quotes report",
                               Ord::Sale,
                               "SALES_ORDERS",
                               "QOUTE LIST",
                               {{"btnOwnered", "Owned", Kept::Ownered},
                                {"btnNotOwnered", "Not owned", Kept::NotOwnered},
                                {"btnMissed", "Missed RFQs", Kept::Missed},
                                {"btnAll", "All", Kept::All}}})
{
}

// Uses the same choices as the sale quotations, but over the purchase orders, where a missed
// request is judged by CLOSED_ON. The null title leaves out the title row.
TfrRepPurRfq::TfrRepPurRfq(QWidget* AOwner)
    : TfrRepOrderList(AOwner, {"TfrRepPurRfq",
                               nullptr,
                               Ord::Purchase,
                               "PUR_ORDERS",
                               "Purchase Orders List",
                               {{"btnOwnered", "Owned", Kept::Ownered},
                                {"btnNotOwnered", "Not owned", Kept::NotOwnered},
                                {"btnMissed", "No Respond", Kept::Missed},
                                {"btnAll", "All", Kept::All}}})
{
}

// Completed, Closed and On Order keep the orders of the current customer; All is Keep::All and
// lists those of every customer.
TfrRepSaleCustOrders::TfrRepSaleCustOrders(QWidget* AOwner)
    : TfrRepOrderList(AOwner, {"TfrRepSaleCustOrders",
                               "Customer Order Reports",
                               Ord::Sale,
                               "SALES_ORDERS",
                               "Customer Orders",
                               {{"btnCompleted", "Completed", Kept::Completed},
                                {"btnClosed", "Closed", Kept::Closed},
                                {"btnOnOrder", "On Order", Kept::OnOrder},
                                {"btnAll", "All", Kept::All}}})
{
}

// Here all four buttons, All included, stay with the current vendor, because the last one uses
// AllOfParty.
TfrRepPurVendOrders::TfrRepPurVendOrders(QWidget* AOwner)
    : TfrRepOrderList(AOwner, {"TfrRepPurVendOrders",
                               nullptr,
                               Ord::Purchase,
                               "PUR_ORDERS",
                               "Vendor Purchase Orders List",
                               {{"btnCompleted", "Completed", Kept::Completed},
                                {"btnClosed", "Closed", Kept::Closed},
                                {"btnOnOrder", "On Order", Kept::OnOrder},
                                {"btnAll", "All", Kept::AllOfParty}}})
{
}

// ---- The vendor list.

TfrRepGenList::TfrRepGenList(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    // The range starts as 1 January of this year to today, and counts only while CheckBox1 is
    // ticked.
    setObjectName(QStringLiteral("TfrRepGenList"));
    const QDate today = QDate::currentDate();
    CheckBox1 = new QCheckBox(QStringLiteral("Last Invoice Date"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    dtpFrom = MakeDatePicker(QDate(today.year(), 1, 1), "dtpFrom");
    dtpTo = MakeDatePicker(today, "dtpTo");
    ConnectEnabling(CheckBox1, dtpFrom);
    ConnectEnabling(CheckBox1, dtpTo);
    BtnPrint = new QPushButton(QStringLiteral("Print"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    connect(BtnPrint, &QPushButton::clicked, this, &TfrRepGenList::BtnPrintClick);
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeTitle("Vendor list report"), 0, 0, 1, 4);
    grid->addWidget(CheckBox1, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 1, 1);
    grid->addWidget(dtpFrom, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 2, 1);
    grid->addWidget(dtpTo, 2, 2);
    grid->addWidget(BtnPrint, 3, 3);
    grid->setRowStretch(4, 1);
    FinishCreate();
}

// Prints the vendor dataset, opened on demand. With the box ticked, a query first collects the
// vendors invoiced in the range and the dataset is filtered to those keys.
void TfrRepGenList::BtnPrintClick()
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    QString filter;
    // Declared outside the print lambda so that the filter outlasts the lambda and is dropped by
    // the closing one. As a local it is also undone when the method is left.
    std::optional<ScopedFilter> kept;
    PrintRuns(
        [&] {
            if (!vendors.active())
                vendors.open();
            if (CheckBox1->isChecked()) {
                QVariantList invoiced;
                // BETWEEN takes in both dates. DISTINCT keeps a vendor with many invoices from
                // filling the key list with repeats.
                DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT VENDOR_ID FROM VENDOR_INVOICES"
                                                             " WHERE ENTRY_DATE BETWEEN :FromDate AND :ToDate"));
                query.setParam(QStringLiteral("FromDate"), dtpFrom->date());
                query.setParam(QStringLiteral("ToDate"), dtpTo->date());
                for (query.open(); !query.eof(); query.next())
                    invoiced << query.value(QStringLiteral("VENDOR_ID"));
                // Built in place inside the optional: a temporary filter object would switch the
                // filter off again as it was destroyed.
                kept.emplace(vendors, FilterBuilder::in(QStringLiteral("VENDOR_ID"), invoiced).text());
            }
            ClearReportParamsIfPending();
            // The purchasing family of the printing language, as every list.
            NameReportFamilyFile(QStringLiteral("PURCHASING"));
            FillReportHeaderFooter();
            RunReportWithEnglishResources(QStringLiteral("Vendor List"), QString());
        },
        {}, [&] { kept.reset(); });
}

// ---- The part details.

TfrRepInvPartDetail::TfrRepInvPartDetail(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepInvPartDetail"));
    cbOneBranch = new QCheckBox(QStringLiteral("One Branch"), this);
    cbOneBranch->setObjectName(QStringLiteral("cbOneBranch"));
    dbluBranch = MakeLookupBox("Key1", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    dbluBranch->setObjectName(QStringLiteral("dbluBranch"));
    ConnectEnabling(cbOneBranch, dbluBranch);
    auto* arrange = new QGroupBox(QStringLiteral("Arrange by"), this);
    arrange->setObjectName(QStringLiteral("gbArrange"));
    rgArrange = new QButtonGroup(this);
    auto* column = new QVBoxLayout(arrange);
    // The ids are given by hand, 0 for the part number and 1 for the description, because
    // PartsToPrint tests for id 1. A new caption belongs at the end of the list, or the numbers
    // shift.
    int id = 0;
    for (const char* caption : {"Part No", "Description"}) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), arrange);
        button->setObjectName(QStringLiteral("rbArrange%1").arg(id));
        rgArrange->addButton(button, id++);
        column->addWidget(button);
    }
    rgArrange->button(0)->setChecked(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    BtnPrint = new QPushButton(QStringLiteral("Print"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    connect(BtnPrint, &QPushButton::clicked, this, &TfrRepInvPartDetail::BtnPrintClick);
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeTitle("INVENTORY PART DETAILS"), 0, 0, 1, 4);
    auto* filterBy = new QLabel(QStringLiteral("Filter by"), this);
    grid->addWidget(filterBy, 1, 0);
    grid->addWidget(cbOneBranch, 2, 0);
    grid->addWidget(dbluBranch, 2, 1, 1, 3);
    grid->addWidget(arrange, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Progress"), this), 4, 0);
    grid->addWidget(ProgressBar1, 4, 1, 1, 3);
    grid->addWidget(BtnPrint, 5, 3);
    grid->setRowStretch(6, 1);
    FinishCreate();
}

// Reads all the part numbers into a list before anything prints, so the query is finished by then
// and the count is known for the progress bar.
QList<qint64> TfrRepInvPartDetail::PartsToPrint() const
{
    QString sql = QStringLiteral("SELECT P.PART_ID FROM PARTS P");
    // EXISTS lists a part once however many stores of the branch hold it. A part in two stores
    // would come back twice from a plain join, and be printed twice.
    if (cbOneBranch->isChecked())
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM STORE_PARTS SP JOIN STORES S ON S.STORE_ID = SP.STORE_ID"
                              " WHERE SP.PART_ID = P.PART_ID AND S.BRANCH_ID = :BranchId)");
    // PART_ID settles the order among parts with the same description, so repeated prints come out
    // alike.
    sql += rgArrange->checkedId() == 1 ? QStringLiteral(" ORDER BY P.DESCRIPTION, P.PART_ID") : QStringLiteral(" ORDER BY P.PART_ID");
    DbQuery query(dmMis->sqlConn, sql);
    // The same test as above: the placeholder is in the statement only when the box is ticked, so
    // it may be bound only then.
    if (cbOneBranch->isChecked())
        query.setParam(QStringLiteral("BranchId"), ChosenInteger("Key1"));
    QList<qint64> parts;
    for (query.open(); !query.eof(); query.next())
        parts << query.value(QStringLiteral("PART_ID")).toLongLong();
    return parts;
}

// Runs the part report once for each part, in the order of PartsToPrint. The saved engine settings
// and the abort window are locals of this method, because both lambdas need them.
void TfrRepInvPartDetail::BtnPrintClick()
{
    ReportSystem& engine = *dmReport->RvSystem1;
    // Reads destination and setup switch when it is created and writes them back when destroyed.
    // The member initializers use engine, which therefore has to stay the first member.
    struct EngineAsBefore {
        ReportSystem& engine;
        ReportDestination destination = engine.defaultDestination();
        bool showSetup = engine.showSetup();
        ~EngineAsBefore()
        {
            engine.setDefaultDestination(destination);
            engine.setShowSetup(showSetup);
        }
    };
    // The window deletes itself on closing, and the user may close it during the print. QPointer
    // turns null then, so the closing lambda does not touch a deleted window.
    QPointer<TfmAbortPrinting> abortWindow;
    std::optional<EngineAsBefore> asBefore;
    PrintRuns(
        [&] {
            // Read before the engine is changed: if the query fails, asBefore is still empty and
            // there is nothing to put back.
            const QList<qint64> parts = PartsToPrint();
            // The temporary given to emplace writes its values back as it dies, which changes
            // nothing as long as this line comes before the two settings below.
            asBefore.emplace(EngineAsBefore{engine});
            engine.setDefaultDestination(ReportDestination::Printer);
            // With the setup window on, the user could be asked again for each part.
            engine.setShowSetup(false);
            abortWindow = new TfmAbortPrinting(window());
            abortWindow->setAttribute(Qt::WA_DeleteOnClose);
            abortWindow->show();
            ProgressBar1->setMaximum(parts.size());
            ProgressBar1->setValue(0);
            for (qint64 part : parts) {
                PrintInventoryPartDetails(part);
                ProgressBar1->setValue(ProgressBar1->value() + 1);
                // Lets the abort window and the progress bar react while the loop holds the main
                // thread. The abort flag is tested right after, so the part in hand is finished
                // and the next one is not begun.
                QCoreApplication::processEvents();
                if (PrintingAborted)
                    break;
            }
        },
        {}, [&] {
            if (abortWindow)
                abortWindow->close();
            asBefore.reset();
        });
}

// ---- The choosers.

using CK = TfrRepChooser::Kind;

// The choosers have no code of their own: the base class gets the object name, the family and the
// button table.
TfrRepInvParts::TfrRepInvParts(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepInvParts", "INV_PARTS", true,
                    {{"Button1", "Inventory Parts", CK::Gl, 1, 200}, {"Button2", "Stores", CK::Gl, 2, 0, "actStoreItems"}})
{
}

TfrRepPurchase::TfrRepPurchase(QWidget* AOwner)
    : TfrRepChooser(AOwner, "TfrRepPurchase", "PUR_ORDERS", false,
                    {{"Button1", "Purchase RFQ", CK::None, 0, 103}, {"Button2", "Vendor Orders", CK::None, 0, 104}})
{
}
