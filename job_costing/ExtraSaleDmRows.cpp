// What the job-costing module does to rows: the defaults of new rows, the
// calculated fields and the running sums.

#include "job_costing/ExtraSaleDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "job_costing/CostCenters.h"
#include "job_costing/Production.h"
#include "ledger/CommonRefKey.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "sales/SalesDm.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>

namespace {
// Above it a stored preference is a day number rather than a count.
constexpr int SetDayNumber = 33333;

// Reads one column of the logged-in employee's record. With no employee dataset, a closed one or
// an empty one it returns a null variant, which callers see as 0 through toInt() or pass on as an
// empty field. dmMis itself is not tested, so that module must exist before a new row is started.
QVariant curEmp(const char* column)
{
    ClientDataSet* employee = dmMis->cdsCurEmp;
    if (!employee || !employee->active() || employee->isEmpty())
        return {};
    return employee->fieldByName(QString::fromLatin1(column)).value();
}

// The same guarded read for any dataset's current row. A null pointer is accepted, which lets
// callers pass optional masters such as TimeSheets and compare the result with 0 without a test of
// their own.
QVariant current(const ClientDataSet* dataSet, const char* column)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return {};
    return dataSet->fieldByName(QString::fromLatin1(column)).value();
}

// ITEM_NO: one above the highest of the dataset's rows, 1 for the first.
void itemNumber(ClientDataSet& ds)
{
    // Stays null when the dataset has no LastItem aggregate or the aggregate has no value yet.
    // Numbers follow the highest one and gaps are not refilled: rows 1, 2 and 5 give 6 for the
    // next.
    QVariant highest;
    for (Field* aggregate : ds.aggregateFields())
        if (aggregate->fieldName() == QLatin1String("LastItem"))
            highest = aggregate->value();
    F(ds, "ITEM_NO").setAsInteger(highest.isNull() ? 1 : highest.toInt() + 1);
}

// EMPLOYEE_ID, ORIGINATOR and BRANCH_ID: the logged-in employee's; his
// department and division when not 0.
void creator(ClientDataSet& ds)
{
    // Datasets share this routine but need not have all of these columns; findField lets a missing
    // one be passed over.
    for (const char* column : {"EMPLOYEE_ID", "ORIGINATOR"})
        if (Field* field = ds.findField(QString::fromLatin1(column)))
            field->setValue(curEmp("EMPLOYEE_ID"));
    if (Field* branch = ds.findField(QStringLiteral("BRANCH_ID")))
        branch->setValue(curEmp("BRANCH_ID"));
    const struct {
        const char* column;
        const char* employee;
    } units[] = {{"BR_DEP_ID", "DEPARTMENT_ID"}, {"BR_DIV_ID", "DIVISION_ID"}};
    // toInt() turns both a null and a 0 into 0, so an employee without a department or division
    // leaves the column untouched instead of storing 0 as a key.
    for (const auto& unit : units)
        if (curEmp(unit.employee).toInt() != 0)
            F(ds, unit.column).setValue(curEmp(unit.employee));
}

// FISCAL_YEAR and PERIOD: the preferred posting year and period, else the
// current fiscal year and its period holding today; both left empty when
// the period lies outside the twelve months of the year.
void postingPeriod(ClientDataSet& ds, const QDate& today)
{
    Field& year = F(ds, "FISCAL_YEAR");
    Field& period = F(ds, "PERIOD");
    // Either call to dmMain may raise AppError. It is caught here so that a new row can still be
    // started; control then reaches the two clear() calls below.
    try {
        const int start = dmMain->GetCurFiscalYear();
        const int preferred = Globals::PrefRec.Acc.ActivePostingPeriod;
        // A preference above 33333 is itself the period's date and is used directly. Any other
        // value, 0 included, has the period worked out from today.
        const QDate end = preferred > SetDayNumber ? fromDayNumber(preferred) : dmMain->GetPeriodOfAdate(today, start);
        const QDate first = fromDayNumber(start);
        // The range takes in the first day of the year and leaves out the same day a year later.
        // For a year starting 1 January 2024, a period of 31 December 2024 is kept and one of 1
        // January 2025 is refused. A preferred period left over from another year therefore does
        // not reach the row.
        if (end.isValid() && end >= first && end < first.addMonths(12)) {
            year.setAsInteger(start);
            period.setAsDate(end);
            return;
        }
    } catch (const AppError&) {
        // No working year or period: the user chooses them.
    }
    // Reached after an error as well as after a period out of range. Both columns are emptied
    // together, so a row does not carry a year without its period.
    year.clear();
    period.clear();
}

// STORE_ID: the preferred store, else the first store of the employee's branch.
void store(ClientDataSet& ds)
{
    // A preference of 0 means that no store was chosen.
    if (Globals::PrefRec.Inventory.WareHouse != 0) {
        F(ds, "STORE_ID").setAsInteger(Globals::PrefRec.Inventory.WareHouse);
        return;
    }
    ClientDataSet* stores = dmMain->cdsStores;
    if (!stores || !stores->active())
        return;
    const QVariant branch = curEmp("BRANCH_ID");
    // Record numbers run from 1 to recordCount() inclusive. The first store that matches wins, so
    // the order of cdsStores decides between several stores of one branch; with no match STORE_ID
    // is left as it was.
    for (int recNo = 1; recNo <= stores->recordCount(); ++recNo)
        if (stores->valueAt(recNo, stores->fieldByName(QStringLiteral("BRANCH_ID"))) == branch) {
            F(ds, "STORE_ID").setValue(stores->valueAt(recNo, stores->fieldByName(QStringLiteral("STORE_ID"))));
            return;
        }
}

// Gives the columns a real zero instead of leaving them null. It serves quantities, hours and
// rates as well as amounts, since the calculations here read them all as Money.
void zero(ClientDataSet& ds, std::initializer_list<const char*> columns)
{
    for (const char* column : columns)
        F(ds, column).setAsMoney(Money());
}

// Copies the master's key into a detail row; the column must have the same name in both datasets.
// The master has to stand on the right row at that moment, and a closed or empty master gives a
// null key.
void keyOf(ClientDataSet* master, const char* column, ClientDataSet& ds)
{
    F(ds, column).setValue(current(master, column));
}

Money money(const ClientDataSet& ds, const char* column)
{
    return F(ds, column).asMoney();
}

// Only declares the fields; the values come from the dataset's onCalcFields handler. The kind
// matters to that handler: InternalCalc fields are filled while the state is InternalCalc,
// Calculated ones in the other pass.
void calc(ClientDataSet* ds, std::initializer_list<const char*> names, FieldKind kind = FieldKind::Calculated,
          FieldType type = FieldType::Money, int size = 0)
{
    for (const char* name : names)
        ds->addField(QString::fromLatin1(name), type, size, kind);
}

void sums(ClientDataSet* ds, std::initializer_list<std::pair<const char*, const char*>> aggregates)
{
    for (const auto& [name, expression] : aggregates)
        ds->addAggregate(QString::fromLatin1(name), QString::fromLatin1(expression));
    // Switched on after the aggregates have been added. itemNumber depends on this, because it
    // reads LastItem from the aggregates and not from the rows.
    ds->setAggregatesActive(true);
}

// The unit text of the row's part: its PART_UNIT described by the unit list.
void partUnit(ClientDataSet& ds)
{
    // Two look-ups are chained: the part gives its unit code and the unit list turns the code into
    // text. If part 12 has PART_UNIT 3, the text is the DESCRIPTION of the row with CODE 3. When
    // the part is null or 0, or a list is closed, Unit is not written.
    ClientDataSet* parts = dmMain ? dmMain->cdsInvParts : nullptr;
    ClientDataSet* units = dmReport ? dmReport->cdsPartUnits : nullptr;
    const QVariant part = F(ds, "PART_ID").value();
    if (part.isNull() || part.toLongLong() == 0 || !parts || !parts->active() || !units || !units->active())
        return;
    const QVariant unit = parts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("PART_UNIT"));
    if (!unit.isNull())
        F(ds, "Unit").setValue(units->lookup(QStringLiteral("CODE"), unit, QStringLiteral("DESCRIPTION")));
}
}

// Installs the handlers that fill new rows. They run later, on each insert, so masters,
// preferences and the employee are read as they are at that moment. The datasets must already
// exist when this is called.
void TdmExtraSale::setDefaults()
{
    // Takes the computer's clock, not Today(). A date given to SetToday changes references and
    // posting periods but not the columns filled here.
    const auto now = [](ClientDataSet& ds, const char* column) { F(ds, column).setValue(QDateTime::currentDateTime()); };
    // Shared by both project datasets, which create rows of the same PROJECTS table; a default
    // needed in both belongs here.
    const auto project = [this](ClientDataSet& ds) {
        dmMis->LocateCurUserBranch();
        F(ds, "REFERENCE").setAsString(
            GetCommonRefKeyOn(TranslateMessageText(QStringLiteral("TASK")), QStringLiteral("PROJ_COMM_PREFIX"), Today()));
        creator(ds);
        F(ds, "CLOSED").setAsInteger(0);
    };
    KeyOnNewRecord(cdsProjects, "PROJECT_ID", "PROJECTS", [project](ClientDataSet& ds) {
        project(ds);
        F(ds, "SERVICE_WO").setAsInteger(0);
    });
    KeyOnNewRecord(cdsProjectByCustx, "PROJECT_ID", "PROJECTS", project);
    cdsProjEmployees->onNewRecord = [this, now](ClientDataSet& ds) {
        keyOf(cdsProjects, "PROJECT_ID", ds);
        F(ds, "CLOSED").setAsInteger(0);
        now(ds, "START_DATE");
    };
    // CLOSE_DATE is filled from the start, so a date in it does not mean that the job is closed;
    // CLOSED, set to 0 here, is the flag.
    KeyOnNewRecord(cdsJobsByProject, "JOB_ID", "JOBS", [this, now](ClientDataSet& ds) {
        now(ds, "START_DATE");
        now(ds, "CLOSE_DATE");
        keyOf(cdsProjects, "PROJECT_ID", ds);
        F(ds, "CLOSED").setAsInteger(0);
    });
    // A cost centre row of a job belongs to the current job.
    cdsJobCosts->onNewRecord = [this](ClientDataSet& ds) { keyOf(cdsJobsByProject, "JOB_ID", ds); };
    KeyOnNewRecord(cdsJobs, "JOB_ID", "JOBS");
    // Cost centres are numbered from 1001; a lower number is refused.
    cdsCosts->onNewRecord = [](ClientDataSet& ds) { F(ds, "COST_ID").setAsLargeInt(CostCenters::NextNumber()); };
    // The number proposed on a new row can be changed before posting, so the check stands here and
    // covers edited rows too.
    cdsCosts->beforePost = [](ClientDataSet& ds) { CostCenters::CheckNumber(F(ds, "COST_ID").asLargeInt()); };
    KeyOnNewRecord(cdsCostGroups, "COST_GROUP_ID", "COST_GROUPS");
    KeyOnNewRecord(cdsTaskByEmp, "TASK_ID", "TASKS", [this](ClientDataSet& ds) {
        F(ds, "BRANCH_ID").setValue(curEmp("BRANCH_ID"));
        F(ds, "POSTED").setAsInteger(0);
        F(ds, "DESCRIPTION").setAsString(TranslateMessageText(QStringLiteral("Task hours per month")));
        // With application 8, payroll, in the list the handler stops here, and the employee and
        // the dates stay open.
        if (ApplicationInList(8))
            return;
        F(ds, "EMPLOYEE_ID").setValue(curEmp("EMPLOYEE_ID"));
        const int preferred = Globals::PrefRec.Acc.ActivePostingPeriod;
        // Today() is also the fallback: if the period look-up below raises AppError, month keeps
        // this value and the task still gets valid dates.
        QDate month = preferred > SetDayNumber ? fromDayNumber(preferred) : Today();
        try {
            if (preferred <= SetDayNumber)
                month = dmMain->GetPeriodOfAdate(Today(), dmMain->GetCurFiscalYear());
        } catch (const AppError&) {
        }
        // Only the year and month of the date found are used. From 15 February 2024 the task runs
        // from 1 to 29 February 2024, daysInMonth() taking care of leap years.
        F(ds, "STARTED_AT").setAsDate(QDate(month.year(), month.month(), 1));
        F(ds, "CLOSED_AT").setAsDate(QDate(month.year(), month.month(), month.daysInMonth()));
    });
    // The defaults common to stock and vendor requests. The project comes from the current row of
    // cdsProjects, so that dataset must be on the wanted project before a request is added.
    const auto request = [this, now](ClientDataSet& ds) {
        now(ds, "REQUEST_DATE");
        postingPeriod(ds, Today());
        F(ds, "POSTED").setAsInteger(0);
        creator(ds);
        keyOf(cdsProjects, "PROJECT_ID", ds);
    };
    // Only the stock request gets a store, after the shared defaults; the vendor request uses
    // those alone.
    KeyOnNewRecord(cdsMatReqByJob, "REQUEST_ID", "MATERIAL_REQUSITIONS", [request](ClientDataSet& ds) {
        request(ds);
        store(ds);
    });
    KeyOnNewRecord(cdsOsMatReqByJob, "REQUEST_ID", "OS_MATERIAL_REQUSITIONS", request);
    cdsMatReqItems->onNewRecord = [this](ClientDataSet& ds) {
        keyOf(cdsMatReqByJob, "REQUEST_ID", ds);
        itemNumber(ds);
        zero(ds, {"QUANTITY", "COST"});
    };
    cdsOsMatReqItems->onNewRecord = [this](ClientDataSet& ds) {
        keyOf(cdsOsMatReqByJob, "REQUEST_ID", ds);
        itemNumber(ds);
        zero(ds, {"QUANTITY", "COST"});
    };
    KeyOnNewRecord(cdsProducts, "PRODUCTION_ID", "PRODUCTIONS", [this, now](ClientDataSet& ds) {
        now(ds, "RECEIVED_ON");
        postingPeriod(ds, Today());
        F(ds, "POSTED").setAsInteger(0);
        creator(ds);
    });
    // An item may not take the items' total past the production's cost.
    cdsProductItems->beforePost = [this](ClientDataSet& ds) { CheckProductItemsTotal(*cdsProducts, ds); };
    cdsProductItems->onNewRecord = [this](ClientDataSet& ds) {
        keyOf(cdsProducts, "PRODUCTION_ID", ds);
        itemNumber(ds);
        // CostPerUnit is empty while the production has no units, hence the test for null. With
        // TOTAL_COST 500 and UNITS 4 the item starts at 125. The figure is taken once, when the
        // item is created.
        const QVariant perUnit = current(cdsProducts, "CostPerUnit");
        F(ds, "UNIT_COST").setAsMoney(perUnit.isNull() ? Money() : perUnit.value<Money>());
    };
    cdsProjectInvItems->onNewRecord = [](ClientDataSet& ds) {
        ClientDataSet* invoices = dmSales ? dmSales->cdsCustInvoices : nullptr;
        // Runs before any column is set. An invoice whose project is null or 0, no current invoice
        // and a missing sales module all read as 0 and end in the same message.
        if (current(invoices, "PROJECT_ID").toLongLong() == 0)
            throw AppError(TranslateMessageText(QStringLiteral("Project has to be entered first")));
        keyOf(invoices, "INVOICE_ID", ds);
        zero(ds, {"LABOR_COST", "OS_MAT_COST", "STOCK_MAT_COST", "CUST_LABOR_COST", "CUST_OS_MAT_COST", "CUST_STOCK_MAT_COST"});
    };
    cdsDetailedWorkHours->onNewRecord = [this](ClientDataSet& ds) {
        // A posted time sheet takes no more hours, and the insert is broken off before a number is
        // drawn. With TimeSheets not wired, POSTED reads as 0 and the row goes on with null keys.
        if (current(TimeSheets, "POSTED").toInt() == 1)
            throw AbortError();
        itemNumber(ds);
        keyOf(TimeSheets, "EMPLOYEE_ID", ds);
        keyOf(TimeSheets, "WORKED_DATE", ds);
        // An item typed into the grid: no hours, no rate, factor 1, not
        // costed yet.
        zero(ds, {"WORKED_HOURS", "RATE", "LABOR_COSTED"});
        F(ds, "RATE_FACTOR").setAsFloat(1);
    };
    KeyOnNewRecord(cdsCashCustInv, "INVOICE_ID", "CASH_CUST_INVOICES", [this, now](ClientDataSet& ds) {
        F(ds, "CURRENCY_ID").setAsInteger(CompanyInteger("CURRENCY_ID"));
        // 0 means that no default customer is set; CUSTOMER_ID is then left for the user.
        if (Globals::PrefRec.CashInv.CashDefaultCust != 0)
            F(ds, "CUSTOMER_ID").setAsInteger(Globals::PrefRec.CashInv.CashDefaultCust);
        now(ds, "ENTRY_DATE");
        postingPeriod(ds, Today());
        F(ds, "PRINTED").setAsInteger(0);
        F(ds, "POSTED").setAsInteger(0);
        store(ds);
        creator(ds);
        F(ds, "PAYMENT_METHOD").setAsInteger(1);
        // Ties the invoice to the current row of the teller shifts; with none there the shift
        // stays empty.
        keyOf(cdsTellerShifts, "SHIFT_ID", ds);
        zero(ds, {"AMOUNT", "PAYMENT", "DISCOUNT", "TAX1", "TAX2"});
    });
    cdsCashCustInvItems->onNewRecord = [this](ClientDataSet& ds) {
        keyOf(cdsCashCustInv, "INVOICE_ID", ds);
        itemNumber(ds);
        zero(ds, {"QUANTITY", "PRICE", "DISCOUNT"});
    };
    cdsCashInvPayItems->onNewRecord = [this](ClientDataSet& ds) {
        keyOf(cdsCashCustInv, "INVOICE_ID", ds);
        itemNumber(ds);
    };
    KeyOnNewRecord(cdsTellerShifts, "SHIFT_ID", "TELLER_SHIFTS", [now](ClientDataSet& ds) {
        F(ds, "EMPLOYEE_ID").setValue(curEmp("EMPLOYEE_ID"));
        now(ds, "ENTRY_DATE");
        creator(ds);
        zero(ds, {"CASH_AMOUNT", "CHECK_AMOUNT", "CREDIT_CARD_AMOUNT", "VOUCHER_AMOUNT", "SYS_CASH_AMOUNT", "SYS_CHECK_AMOUNT",
                  "SYS_CREDIT_CARD_AMOUNT", "SYS_VOUCHER_AMOUNT", "RECEIVED_FLOAT", "RETURNED_FLOAT"});
        for (const char* count : {"CHECK_COUNT", "CREDITC_COUNT", "VOUCHER_COUNT", "SYS_CHECK_COUNT", "SYS_CREDITC_COUNT",
                                  "SYS_VOUCHER_COUNT"})
            F(ds, count).setAsInteger(0);
    });
    cdsCashShiftInv->onNewRecord = [](ClientDataSet& ds) {
        for (const auto& [column, employee] : {std::pair("BR_DEP_ID", "DEPARTMENT_ID"), std::pair("BR_DIV_ID", "DIVISION_ID")})
            if (curEmp(employee).toInt() != 0)
                F(ds, column).setValue(curEmp(employee));
    };
}

// Declares the computed fields, their handlers and the aggregates. A handler may be called in two
// passes, told apart by ds.state(), and must write only the fields that belong to the pass it is
// in.
void TdmExtraSale::setCalculations()
{
    using K = FieldKind;
    calc(cdsCashCustInv, {"Balance"});
    calc(cdsCashCustInv, {"TotalTax"}, K::InternalCalc);
    cdsCashCustInv->onCalcFields = [](ClientDataSet& ds) {
        // Both taxes are read ahead of the branch because each pass needs them. With AMOUNT 100,
        // TAX1 5, TAX2 2, PAYMENT 60 and DISCOUNT 7, TotalTax is 7 and Balance is 40.
        const Money tax1 = money(ds, "TAX1");
        const Money tax2 = money(ds, "TAX2");
        if (ds.state() == DataSetState::InternalCalc) {
            F(ds, "TotalTax").setAsMoney(tax1 + tax2);
            return;
        }
        // What the customer still owes: the amount and both taxes less what
        // he paid and the discount.
        F(ds, "Balance").setAsMoney(money(ds, "AMOUNT") + tax1 + tax2 - money(ds, "PAYMENT") - money(ds, "DISCOUNT"));
    };
    // The handlers of these four datasets must each call partUnit in the InternalCalc pass, or
    // Unit stays empty.
    for (ClientDataSet* items : {cdsCashCustInvItems, cdsMatReqItems, cdsOsMatReqItems, cdsProductItems})
        calc(items, {"Unit"}, K::InternalCalc, FieldType::String, 100);
    calc(cdsCashCustInvItems, {"ItemTotal"});
    cdsCashCustInvItems->onCalcFields = [](ClientDataSet& ds) {
        if (ds.state() == DataSetState::InternalCalc)
            return partUnit(ds);
        // The discount is an amount for the whole line, not per unit: 3 at 20 less 5 gives 55.
        F(ds, "ItemTotal").setAsMoney(money(ds, "QUANTITY").multipliedBy(money(ds, "PRICE")) - money(ds, "DISCOUNT"));
    };
    // A request line's cost and customer amount of the units handed over.
    const auto requestItems = [](ClientDataSet* items, const char* units, const char* customerCost) {
        calc(items, {"ItemTotal", "CustItemTotal"});
        // The column names are captured as bare pointers and used long after this call. That holds
        // for string literals, which live as long as the program; a temporary buffer must not be
        // passed.
        items->onCalcFields = [units, customerCost](ClientDataSet& ds) {
            if (ds.state() == DataSetState::InternalCalc)
                return partUnit(ds);
            // COST is per unit and is multiplied by the units handed over, not those asked for: 10
            // requested, 4 delivered at 25 gives 100.
            F(ds, "ItemTotal").setAsMoney(money(ds, "COST").multipliedBy(money(ds, units)));
            F(ds, "CustItemTotal").setAsMoney(money(ds, customerCost).multipliedBy(money(ds, units)));
        };
    };
    // What a project invoice item charges the customer.
    calc(cdsProjectInvItems, {"ItemTotal"});
    cdsProjectInvItems->onCalcFields = [](ClientDataSet& ds) {
        F(ds, "ItemTotal").setAsMoney(money(ds, "CUST_LABOR_COST") + money(ds, "CUST_STOCK_MAT_COST") + money(ds, "CUST_OS_MAT_COST"));
    };
    requestItems(cdsMatReqItems, "DELIVERED", "TAX_TOTAL");
    // The column is spelled QUANTITY_RECIEVED in the data and in the aggregates below; the
    // spelling must stay the same in all of them.
    requestItems(cdsOsMatReqItems, "QUANTITY_RECIEVED", "CUST_COST");
    calc(cdsMatReqByJob, {"Total", "CustTotal"});
    cdsMatReqByJob->onCalcFields = [](ClientDataSet& ds) {
        // With ITEMS_TOTAL 200, TAX1 10, TAX2 4 and CUST_TOTAL 250, Total is 214 and CustTotal is
        // 254.
        const Money tax2 = money(ds, "TAX2");
        F(ds, "Total").setAsMoney(money(ds, "ITEMS_TOTAL") + money(ds, "TAX1") + tax2);
        // CUST_TOTAL already holds the items and the first tax.
        F(ds, "CustTotal").setAsMoney(money(ds, "CUST_TOTAL") + tax2);
    };
    calc(cdsOsMatReqByJob, {"Total", "CustTotal"});
    cdsOsMatReqByJob->onCalcFields = [](ClientDataSet& ds) {
        // Shipping belongs to the request as a whole, so it is added here once to each total and
        // not to the lines.
        const Money shipping = money(ds, "SHIPING_HANDLING_COST");
        F(ds, "Total").setAsMoney(money(ds, "ITEMS_TOTAL") + shipping);
        F(ds, "CustTotal").setAsMoney(money(ds, "CUST_TOTAL") + shipping);
    };
    calc(cdsProductItems, {"ItemTotal"});
    cdsProductItems->onCalcFields = [](ClientDataSet& ds) {
        if (ds.state() == DataSetState::InternalCalc)
            return partUnit(ds);
        // Three factors, the same as in the ItemsTotal aggregate: QUANTITY 2, UNIT_COST 125 and
        // ITEM_UNITS 3 give 750. Change both together, or the lines no longer add up to the total.
        F(ds, "ItemTotal")
            .setAsMoney(money(ds, "QUANTITY").multipliedBy(money(ds, "UNIT_COST")).multipliedBy(money(ds, "ITEM_UNITS")));
    };
    calc(cdsProducts, {"CostPerUnit"});
    cdsProducts->onCalcFields = [](ClientDataSet& ds) {
        const Money units = money(ds, "UNITS");
        // Avoids dividing by zero and leaves CostPerUnit empty for zero or negative units; the
        // default UNIT_COST of a new production item relies on that.
        if (units > Money())
            F(ds, "CostPerUnit").setAsMoney(money(ds, "TOTAL_COST").dividedBy(units));
    };
    calc(cdsTellerShifts, {"SysCashTotal", "CashTotal", "TotalFloat", "ShiftGrandTotal"});
    calc(cdsTellerShifts, {"TotalFloatCount", "SysCountTotal", "CountTotal"}, K::Calculated, FieldType::Integer);
    cdsTellerShifts->onCalcFields = [](ClientDataSet& ds) {
        const auto total = [&ds](std::initializer_list<const char*> columns) {
            Money sum;
            for (const char* column : columns)
                sum += money(ds, column);
            return sum;
        };
        const auto count = [&ds](std::initializer_list<const char*> columns) {
            int sum = 0;
            for (const char* column : columns)
                sum += F(ds, column).asInteger();
            return sum;
        };
        // The floats go into both the system total and the teller's total, so they cancel out when
        // the two are compared. System takings of 500, counted takings of 480 and floats of 100
        // give 600 and 580, still 20 apart.
        const Money floats = total({"RECEIVED_FLOAT", "RETURNED_FLOAT"});
        F(ds, "SysCashTotal").setAsMoney(total({"SYS_CASH_AMOUNT", "SYS_CHECK_AMOUNT", "SYS_CREDIT_CARD_AMOUNT", "SYS_VOUCHER_AMOUNT"}) + floats);
        F(ds, "CashTotal").setAsMoney(total({"CASH_AMOUNT", "CHECK_AMOUNT", "CREDIT_CARD_AMOUNT", "VOUCHER_AMOUNT"}) + floats);
        // Counts the float columns that are filled, whatever the amount: a zero counts, only a
        // null does not. When both are null, TotalFloat stays empty instead of showing 0.
        const int floatCount = int(!F(ds, "RECEIVED_FLOAT").isNull()) + int(!F(ds, "RETURNED_FLOAT").isNull());
        F(ds, "TotalFloatCount").setAsInteger(floatCount);
        if (floatCount > 0)
            F(ds, "TotalFloat").setAsMoney(floats);
        // Each filled float counts as one more item: 2 checks, 3 cards, 1 voucher and 2 floats
        // make 8. Cash has no count column and adds nothing.
        F(ds, "SysCountTotal").setAsInteger(count({"SYS_CHECK_COUNT", "SYS_CREDITC_COUNT", "SYS_VOUCHER_COUNT"}) + floatCount);
        F(ds, "CountTotal").setAsInteger(count({"CHECK_COUNT", "CREDITC_COUNT", "VOUCHER_COUNT"}) + floatCount);
    };
    calc(cdsDetailedWorkHours, {"AccName"}, K::InternalCalc, FieldType::String, 200);
    cdsDetailedWorkHours->onCalcFields = [](ClientDataSet& ds) {
        ClientDataSet* accounts = dmMain ? dmMain->cdsAccounts : nullptr;
        // AccName is an InternalCalc field here, so the other pass has nothing to do.
        if (ds.state() != DataSetState::InternalCalc || !accounts || !accounts->active())
            return;
        // The account is found by job and cost centre together; the values must be listed in the
        // same order as the key columns.
        F(ds, "AccName").setValue(accounts->lookup(QStringLiteral("JOB_ID;COST_ID"),
                                                   QVariantList{F(ds, "JOB_ID").value(), F(ds, "COST_ID").value()},
                                                   QStringLiteral("ACCOUNT_NAME")));
    };
    // A task's job / cost account by its name.
    calc(cdsTaskByJob, {"AccName"}, K::Calculated, FieldType::String, 200);
    cdsTaskByJob->onCalcFields = [](ClientDataSet& ds) {
        ClientDataSet* accounts = dmMain ? dmMain->cdsAccounts : nullptr;
        const QVariant account = F(ds, "SERVICE_EXPENSE_ACC").value();
        if (account.isNull() || !accounts || !accounts->active())
            return;
        F(ds, "AccName").setValue(accounts->lookup(QStringLiteral("ACCOUNT_ID"), account, QStringLiteral("ACCOUNT_NAME")));
    };
    // Despite its name this field is text: the description of the cost centre, not an amount.
    calc(cdsTaskByEmp, {"cost"}, K::InternalCalc, FieldType::String, 200);
    cdsTaskByEmp->onCalcFields = [](ClientDataSet& ds) {
        const qint64 account = F(ds, "SERVICE_EXPENSE_ACC").asLargeInt();
        ClientDataSet* costs = dmReport ? dmReport->cdsCostlu : nullptr;
        if (ds.state() != DataSetState::InternalCalc || account == 0 || !dmMain || !costs || !costs->active())
            return;
        // The account is first turned into its cost centre number, which is then looked up in the
        // cost list.
        F(ds, "cost").setValue(costs->lookup(QStringLiteral("COST_ID"), dmMain->GetAccCostComp(account), QStringLiteral("DESCRIPTION")));
    };

    // LastItem is found by that exact name in itemNumber, so every dataset numbered there needs
    // this aggregate. GrandTotal is taken before line discounts, unlike the sum of the ItemTotal
    // fields.
    sums(cdsCashCustInvItems, {{"LastItem", "MAX(ITEM_NO)"}, {"GrandTotal", "SUM(QUANTITY * PRICE)"}});
    sums(cdsCashInvPayItems, {{"LastItem", "MAX(ITEM_NO)"}, {"TotalPayment", "SUM(AMOUNT)"}});
    sums(cdsCashCustInv, {{"SumPayment", "SUM(PAYMENT)"}});
    // ItemsCostTotal uses DELIVERED like the line's ItemTotal, so units requested but not yet
    // delivered cost nothing.
    sums(cdsMatReqItems, {{"LastItem", "MAX(ITEM_NO)"}, {"ItemsCostTotal", "SUM(COST * DELIVERED)"}, {"TaxTotal", "SUM(TAX_TOTAL)"}});
    sums(cdsOsMatReqItems, {{"LastItem", "MAX(ITEM_NO)"},
                            {"CostTotal", "SUM(COST * QUANTITY_RECIEVED)"},
                            {"CustCostTotal", "SUM(CUST_COST * QUANTITY_RECIEVED)"}});
    sums(cdsProductItems, {{"LastItem", "MAX(ITEM_NO)"}, {"ItemsTotal", "SUM(QUANTITY * UNIT_COST * ITEM_UNITS)"}});
    sums(cdsProjectInvItems, {{"CustTotalVendMatCost", "SUM(CUST_OS_MAT_COST)"},
                              {"CustTotalStockMatCost", "SUM(CUST_STOCK_MAT_COST)"},
                              {"CustTotalLaborMatCost", "SUM(CUST_LABOR_COST)"}});
    // RATE_FACTOR multiplies the hourly rate: 8 hours at 15 with factor 1.5 add 180 to Amount. A
    // new row starts with factor 1, so its rate counts unchanged.
    sums(cdsDetailedWorkHours, {{"LastItem", "MAX(ITEM_NO)"},
                                {"TotalHours", "SUM(WORKED_HOURS)"},
                                {"Amount", "SUM(WORKED_HOURS * RATE * RATE_FACTOR)"}});
    sums(cdsJobCosts, {{"TotalLabour", "SUM(HOURS_COST_ESTIMATE)"}, {"TotalParts", "SUM(COST_ESTIMATE)"}});
}
