// The lookup lists of the second data module: names for the keys the
// database stores, reloaded by the screens that change their tables.

#include "startup/ReportDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"

#include <QHash>

namespace {
// The company's separator before component k (1 to 5): character k of
// COMPONENT_SEPERATOR, "-" where none was given ("0") or the text is short.
QChar componentSeparator(const QString& separators, int k)
{
    // Callers pass k from 1 up, since k - 1 indexes the text. With the separators "/0", component
    // 1 gets "/", component 2 gets "-" because its character is "0", and component 3 gets "-"
    // because the text has ended.
    const QChar c = k <= separators.size() ? separators[k - 1] : QChar(u'-');
    return c == u'0' || c == u' ' ? QChar(u'-') : c;
}

// Names by key of one component table.
QHash<qint64, QString> namesOf(DbConnection& connection, const QString& sql)
{
    QHash<qint64, QString> names;
    DbQuery query(connection, sql);
    // Column 0 is the name and column 1 the key, so each statement passed in must select them in
    // that order. If a key came twice, the later name would replace the earlier one.
    for (query.open(); !query.eof(); query.next())
        names.insert(query.value(1).toLongLong(), query.value(0).toString());
    return names;
}

// The order of these fields is a contract: appendAccountRows fills the rows by position, as ID,
// Title, Nmbr, Other. A field added or moved here needs the same change there.
void defineAccountList(ClientDataSet* list, int titleSize)
{
    list->fieldDefs().add(QStringLiteral("ID"), FieldType::LargeInt, 0, true);
    list->fieldDefs().add(QStringLiteral("Title"), FieldType::String, titleSize);
    list->fieldDefs().add(QStringLiteral("Nmbr"), FieldType::String, 20);
    // The other list's title: the name in the list of numbers, the number
    // in the list of names, so that a pick list shows both.
    list->fieldDefs().add(QStringLiteral("Other"), FieldType::String, titleSize);
}

// Creates the list empty (or empties it), with its indexes, change log off.
void emptyAccountList(ClientDataSet* list)
{
    // The structure is created once and only the rows go on later calls, so the indexes added
    // below survive a rebuild and are not added twice.
    if (!list->active())
        list->createDataSet();
    list->emptyDataSet();
    // The rows are copies of what the database holds, so they are not kept as changes waiting to
    // be applied.
    list->setLogChanges(false);
    if (!list->indexNames().contains(QStringLiteral("ndxId"))) {
        // The unique index on ID makes a second row for the same account a refused one, which
        // appendAccountRows then reports. ndxTitle is not unique, as two accounts may share a
        // title.
        list->addIndex(QStringLiteral("ndxId"), QStringLiteral("ID"), IndexOption::Primary | IndexOption::Unique);
        list->addIndex(QStringLiteral("ndxTitle"), QStringLiteral("Title"));
    }
}

// Removing an account that the list does not hold, or from a list not created yet, does nothing.
void removeAccount(ClientDataSet* list, qint64 id)
{
    if (list->active() && list->locate(QStringLiteral("ID"), id))
        list->deleteRecord();
}
}

// Only defines the list. It stays closed until its Update method runs, so setting up the module
// sends no lookup statement. An empty order leaves the rows as the statement delivers them.
ClientDataSet* TdmReport::makeLookup(const QString& name, const QString& sql, const QString& order)
{
    ClientDataSet* list = makeTable(database(), name, sql);
    list->setIndexFieldNames(order);
    return list;
}

// Closing first makes the open run the statement again; opening a list that is already open would
// leave the old rows in place.
void TdmReport::reloadLookup(ClientDataSet* list)
{
    list->close();
    list->open();
}

// Defines the lists without filling them: those over a statement are read by the Update methods,
// the memory lists by SetPartLookup, buildAccountLists and CreateLookupKeyFields. Those methods
// use these pointers unchecked, so this has to run before them.
void TdmReport::SetUpLookupLists()
{
    const QString byName = QStringLiteral("NAME");
    const QString byDescription = QStringLiteral("DESCRIPTION");
    cdsJobOsMatLu = makeLookup(QStringLiteral("JobOsMatLu"), QStringLiteral("SELECT REQUEST_ID, DESCRIPTION FROM OS_MATERIAL_REQUSITIONS"), {});
    cdsJobMatLu = makeLookup(QStringLiteral("JobMatLu"), QStringLiteral("SELECT REQUEST_ID, DESCRIPTION FROM MATERIAL_REQUSITIONS"), {});
    cdsEmpJobLu = makeLookup(QStringLiteral("EmpJobLu"), QStringLiteral("SELECT EMP_JOB_ID, JOB_TITLE FROM PA_EMPLOYMENT_JOBS"), {});
    cdsBrDepLu = makeLookup(QStringLiteral("BrDepLu"), QStringLiteral("SELECT DEP_ID, NAME, BRANCH_ID FROM BRANCH_DEPARTMENTS"), byName);
    cdsBrDivLu = makeLookup(QStringLiteral("BrDivLu"), QStringLiteral("SELECT DIV_ID, NAME, BRANCH_ID FROM BRANCH_DIVISIONS"), byName);
    // In SQL a null joined to a text gives null, so each name part falls back to an empty text.
    // TRIM then drops the space left over: a member with only the last name "Hill" gives "Hill",
    // not " Hill".
    cdsEmpFamilyLu = makeLookup(QStringLiteral("EmpFamilyLu"),
                                QStringLiteral("SELECT MEMBER_ID, TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, '')) AS FULL_NAME,"
                                               " EMPLOYEE_ID FROM PA_EMP_FAMILIES"),
                                {});
    cdsPurOrdLu = makeLookup(QStringLiteral("PurOrdLu"), QStringLiteral("SELECT ORDER_ID, ORDER_DATE, VENDOR_ID FROM PURCHASE_ORDERS"), {});
    cdsSalOrdLu = makeLookup(QStringLiteral("SalOrdLu"), QStringLiteral("SELECT ORDER_ID, ORDER_DATE, CUSTOMER_ID FROM SALE_ORDERS"), {});
    cdsShiperLu = makeLookup(QStringLiteral("ShiperLu"), QStringLiteral("SELECT SHIPER_ID, COMPANY FROM SHIPERS"), QStringLiteral("COMPANY"));
    cdsVendLu = makeLookup(QStringLiteral("VendLu"), QStringLiteral("SELECT VENDOR_ID, NAME FROM VENDORS"), byName);
    cdsBranchLu = makeLookup(QStringLiteral("BranchLu"), QStringLiteral("SELECT BRANCH_ID, NAME FROM BRANCHES"), byName);
    cdsFiscalYearLu = makeLookup(QStringLiteral("FiscalYearLu"), QStringLiteral("SELECT FISCAL_YEAR_START FROM FISCAL_YEAR_PERIODS"), {});
    cdsCustLu = makeLookup(QStringLiteral("CustLu"), QStringLiteral("SELECT CUSTOMER_ID, NAME FROM CUSTOMERS"), byName);
    cdsStoreLu = makeLookup(QStringLiteral("StoreLu"), QStringLiteral("SELECT STORE_ID, NAME, BRANCH_ID FROM STORES"), byName);
    cdsProductPartLu = makeLookup(QStringLiteral("ProductPartLu"),
                                  QStringLiteral("SELECT PART_ID, PART_MAKER_ID, DESCRIPTION FROM PARTS WHERE PART_GROUP = 2"), {});
    cdsDivLu = makeLookup(QStringLiteral("DivLu"), QStringLiteral("SELECT DIVISION_ID, DESCRIPTION FROM DIVISIONS"), byDescription);
    cdsLeaveLu = makeLookup(QStringLiteral("LeaveLu"), QStringLiteral("SELECT LEAVE_ID, DESCRIPTION FROM PAYROLL_LEAVES"), {});
    // Same statement as cdsLeaveLu but a dataset of its own, with its own position and filter.
    // After a change to PAYROLL_LEAVES both UpdateLeaveLu and UpdateEmpLeaveLu are needed.
    cdsEmpLeaveLu = makeLookup(QStringLiteral("EmpLeaveLu"), QStringLiteral("SELECT LEAVE_ID, DESCRIPTION FROM PAYROLL_LEAVES"), {});
    cdsDepLu = makeLookup(QStringLiteral("DepLu"), QStringLiteral("SELECT DEPARTMENT_ID, DESCRIPTION FROM DEPARTMENTS"), byDescription);
    cdsFundLu = makeLookup(QStringLiteral("FundLu"), QStringLiteral("SELECT FUND_ID, DESCRIPTION FROM FUNDS"), byDescription);
    // Costs with keys up to 1000 are not offered in this list. They can still appear in account
    // titles, because appendAccountRows reads the whole COSTS table.
    cdsCostlu = makeLookup(QStringLiteral("Costlu"), QStringLiteral("SELECT COST_ID, DESCRIPTION FROM COSTS WHERE COST_ID > 1000"), byDescription);
    cdsCostGroupLu = makeLookup(QStringLiteral("CostGroupLu"), QStringLiteral("SELECT COST_GROUP_ID, DESCRIPTION FROM COST_GROUPS"), {});
    cdsJoblu = makeLookup(QStringLiteral("Joblu"), QStringLiteral("SELECT JOB_ID, DESCRIPTION FROM JOBS"), byDescription);
    cdsSalaryHeadLu = makeLookup(QStringLiteral("SalaryHeadLu"), QStringLiteral("SELECT HEAD_ID, DESCRIPTION FROM PA_SALARY_HEADS"), {});
    cdsPayGradeLu = makeLookup(QStringLiteral("PayGradeLu"), QStringLiteral("SELECT GRADE_ID, DESCRIPTION FROM PAYROL_GRADES"), {});
    cdsTaskLu = makeLookup(QStringLiteral("TaskLu"), QStringLiteral("SELECT TASK_ID, DESCRIPTION FROM TASKS"), byDescription);
    cdsBenfBankLu = makeLookup(QStringLiteral("BenfBankLu"), QStringLiteral("SELECT BANK_ID, NAME FROM BENEFICIARY_BANKS"), {});
    cdsBeneficiaryLu = makeLookup(QStringLiteral("BeneficiaryLu"), QStringLiteral("SELECT BENEFICIARY_ID, NAME FROM BENEFICIAIES"), {});
    cdsProjectLu = makeLookup(QStringLiteral("ProjectLu"), QStringLiteral("SELECT PROJECT_ID, DESCRIPTION FROM PROJECTS"), byDescription);
    // The alias gives this list the same field name as the other description lists, and the order
    // by DESCRIPTION relies on it.
    cdsSiteLu = makeLookup(QStringLiteral("SiteLu"), QStringLiteral("SELECT SITE_ID, NAME AS DESCRIPTION FROM SHIPPING_SITES"), byDescription);
    // Shows name and account number together, such as "City/1234". Without the COALESCE calls a
    // bank lacking either of them would show nothing; with them, one without a number shows as
    // "City/".
    cdsBankLu = makeLookup(QStringLiteral("BankLu"),
                           QStringLiteral("SELECT BANK_ID, COALESCE(NAME, '') || '/' || COALESCE(ACCOUNT_NO, '') AS NAME FROM BANKS"), byName);
    cdsCardLu = makeLookup(QStringLiteral("CardLu"),
                           QStringLiteral("SELECT CARD_ID, COALESCE(DESCRIPTION, '') || '/' || COALESCE(CARD_NO, '') AS NAME FROM CREDIT_CARDS"),
                           byName);
    // The statement itself sorts, latest period first. No index order is given, since an index
    // would replace that descending order.
    cdsPayPeriodLu = makeLookup(QStringLiteral("PayPeriodLu"),
                                QStringLiteral("SELECT PERIOD_ID, START_DATE, BRANCH_ID FROM PA_PAY_PERIODS ORDER BY START_DATE DESC"), {});
    cdsPickupLu = makeLookup(QStringLiteral("PickupLu"), QStringLiteral("SELECT PICK_UP_ID, REMARKS FROM PICKUP_REQUESTS"), {});
    cdsCurrenLu = makeLookup(QStringLiteral("CurrenLu"), QStringLiteral("SELECT CURRENCY_ID, DESCRIPTION, CONT_CODE FROM CURRENCY"), byDescription);
    // Has no statement yet: UpdateFinancialLookup chooses one at each reload, so this list must be
    // opened through that method and not directly.
    cdsFinanLu = makeLookup(QStringLiteral("FinanLu"), {}, byDescription);

    cdsFiscalYearLu->addField(QStringLiteral("YearNo"), FieldType::Integer, 0, FieldKind::InternalCalc);
    cdsFiscalYearLu->addField(QStringLiteral("YearDate"), FieldType::Date, 0, FieldKind::InternalCalc);
    cdsFiscalYearLu->onCalcFields = [](ClientDataSet& ds) {
        // The handler writes its fields only while the dataset computes the internally calculated
        // ones, whose values are stored with the row. A fiscal year starting on 1 July 2024 gets
        // YearNo 2024, the year of its start, and that same day as YearDate.
        if (ds.state() != DataSetState::InternalCalc)
            return;
        const QDate start = ds.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asDate();
        ds.fieldByName(QStringLiteral("YearNo")).setAsInteger(start.year());
        ds.fieldByName(QStringLiteral("YearDate")).setAsDate(start);
    };
    cdsPayPeriodLu->addField(QStringLiteral("PeriodDate"), FieldType::Date, 0, FieldKind::Calculated);
    cdsPayPeriodLu->addField(QStringLiteral("Description"), FieldType::String, 100, FieldKind::Calculated);
    // Both fields are computed from the row and do not exist in the table. Period 12 reads
    // "Period# = 12, Date: " followed by its start in the program's short date format.
    cdsPayPeriodLu->onCalcFields = [](ClientDataSet& ds) {
        const Field& start = ds.fieldByName(QStringLiteral("START_DATE"));
        ds.fieldByName(QStringLiteral("PeriodDate")).setValue(start.value());
        ds.fieldByName(QStringLiteral("Description"))
            .setAsString(QStringLiteral("Period# = ") + ds.fieldByName(QStringLiteral("PERIOD_ID")).asString()
                         + QStringLiteral(", Date: ") + start.asDate().toString(Globals::ShortDateFormat));
    };

    // From here on the lists are memory datasets without a statement. Only their fields are
    // defined now; the structure is created when they are first filled. SetPartLookup appends rows
    // by position, so the field order matters.
    cdsPartLu = NewMemoryDataSet(*this, QStringLiteral("cdsPartLu"));
    cdsPartLu->fieldDefs().add(QStringLiteral("PART_ID"), FieldType::LargeInt);
    cdsPartLu->fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    cdsBarCodeLu = NewMemoryDataSet(*this, QStringLiteral("cdsBarCodeLu"));
    cdsBarCodeLu->fieldDefs().add(QStringLiteral("PART_ID"), FieldType::LargeInt);
    cdsBarCodeLu->fieldDefs().add(QStringLiteral("BAR_CODE"), FieldType::String, 20);
    cdsAccNameLu = NewMemoryDataSet(*this, QStringLiteral("cdsAccNameLu"));
    defineAccountList(cdsAccNameLu, 400);
    cdsAccNmbrLu = NewMemoryDataSet(*this, QStringLiteral("cdsAccNmbrLu"));
    defineAccountList(cdsAccNmbrLu, 400);
    cdsJcAccNameLu = NewMemoryDataSet(*this, QStringLiteral("cdsJcAccNameLu"));
    // The size applies to Title and Other alike, so both hold 120 characters here, against 400 in
    // the other three account lists.
    defineAccountList(cdsJcAccNameLu, 120);
    cdsJcAccNmbrLu = NewMemoryDataSet(*this, QStringLiteral("cdsJcAccNmbrLu"));
    defineAccountList(cdsJcAccNmbrLu, 400);

    // The key names are used as texts by CreateLookupKeyFields, so the groups below and the loops
    // there have to be changed together.
    cdsDbLuCom = NewMemoryDataSet(*this, QStringLiteral("cdsDbLuCom"));
    FieldDefs& keys = cdsDbLuCom->fieldDefs();
    for (const char* name : {"Key1", "key2", "Key3", "Key4", "Key5", "Key6", "Key7", "Key8", "Key9"})
        keys.add(QString::fromLatin1(name), FieldType::Integer);
    for (const char* name : {"Key10", "Key11", "key12"})
        keys.add(QString::fromLatin1(name), FieldType::DateTime);
    for (const char* name : {"Key21", "key22", "key23"})
        keys.add(QString::fromLatin1(name), FieldType::Decimal).scale = 4;
    for (const char* name : {"key60", "key61", "key62", "key63", "key64"})
        keys.add(QString::fromLatin1(name), FieldType::LargeInt);
}

// These one-line methods each run their list's own statement again. Financial categories, parts
// and accounts are not among them: the first picks its statement at each reload, the others are
// filled row by row.
void TdmReport::UpdateJobOsMatRequests() { reloadLookup(cdsJobOsMatLu); }
void TdmReport::UpdateJobMatRequests() { reloadLookup(cdsJobMatLu); }
void TdmReport::UpdateEmploymentJobs() { reloadLookup(cdsEmpJobLu); }
void TdmReport::UpdateBrDepLuLookUp() { reloadLookup(cdsBrDepLu); }
void TdmReport::UpdateBrDivLuLookUp() { reloadLookup(cdsBrDivLu); }
void TdmReport::UpdateEmpFamilyMemeber() { reloadLookup(cdsEmpFamilyLu); }
void TdmReport::UpdatePurOrdLookUp() { reloadLookup(cdsPurOrdLu); }
void TdmReport::UpdateSalOrdLookUp() { reloadLookup(cdsSalOrdLu); }
void TdmReport::UpdateShiperLookup() { reloadLookup(cdsShiperLu); }
void TdmReport::UpdateVendorLookUp() { reloadLookup(cdsVendLu); }
void TdmReport::UpdateBranchLookUp() { reloadLookup(cdsBranchLu); }
void TdmReport::UpdateFiscalYearLookUp() { reloadLookup(cdsFiscalYearLu); }
void TdmReport::UpdateCustomerLookup() { reloadLookup(cdsCustLu); }
void TdmReport::UpdateStoreLookup() { reloadLookup(cdsStoreLu); }
void TdmReport::UpdateProductPartLookup() { reloadLookup(cdsProductPartLu); }
void TdmReport::UpdateDivLookup() { reloadLookup(cdsDivLu); }
void TdmReport::UpdateLeaveLu() { reloadLookup(cdsLeaveLu); }
void TdmReport::UpdateEmpLeaveLu() { reloadLookup(cdsEmpLeaveLu); }
void TdmReport::UpdateDepLookup() { reloadLookup(cdsDepLu); }
void TdmReport::UpdatefUNDLookup() { reloadLookup(cdsFundLu); }
void TdmReport::UpdateCostLookup() { reloadLookup(cdsCostlu); }
void TdmReport::UpdateCostGroupLookup() { reloadLookup(cdsCostGroupLu); }
void TdmReport::UpdateJobLookup() { reloadLookup(cdsJoblu); }
void TdmReport::UpdateSalaryHeadLu() { reloadLookup(cdsSalaryHeadLu); }
void TdmReport::UpdatePayGradeLu() { reloadLookup(cdsPayGradeLu); }
void TdmReport::UpdateTaskLookup() { reloadLookup(cdsTaskLu); }
void TdmReport::UpdateBenefBankLookup() { reloadLookup(cdsBenfBankLu); }
void TdmReport::UpdateBeneficiaryLookup() { reloadLookup(cdsBeneficiaryLu); }
void TdmReport::UpdateProjectLookup() { reloadLookup(cdsProjectLu); }
void TdmReport::UpdateShipSiteLookup() { reloadLookup(cdsSiteLu); }
void TdmReport::UpdateBankLookup() { reloadLookup(cdsBankLu); }
void TdmReport::UpdateCardLookup() { reloadLookup(cdsCardLu); }
void TdmReport::UpdatePayrolPeriodLu() { reloadLookup(cdsPayPeriodLu); }
void TdmReport::UpdatePickupLookup() { reloadLookup(cdsPickupLu); }
void TdmReport::UpdateCurrencyLookup() { reloadLookup(cdsCurrenLu); }

// The list shows one language as a whole, without mixing row by row: a single second-language row
// is enough to keep that list, and only an empty result falls back to FINANCIAL.
void TdmReport::UpdateFinancialLookup()
{
    // Finds the query behind cdsFinanLu by its object name, "q" before the name given to
    // makeLookup. Renaming the list in SetUpLookupLists would leave this pointer null.
    SqlDataSet* query = findChild<SqlDataSet*>(QStringLiteral("qFinanLu"));
    // The list is closed before its statement is replaced, here and again before the fallback.
    cdsFinanLu->close();
    if (Globals::PrefRec.App.SecondLanguage) {
        // The alias keeps the field name FINANCIAL_ID, so lookup fields work unchanged with either
        // statement.
        query->setSql(QStringLiteral("SELECT CODE AS FINANCIAL_ID, DESCRIPTION FROM SECOND_LANG_TBLS WHERE TABLE_NAME = 'FINANCIAL'"));
        reloadLookup(cdsFinanLu);
        if (!cdsFinanLu->isEmpty())
            return;
        cdsFinanLu->close();
    }
    query->setSql(QStringLiteral("SELECT FINANCIAL_ID, DESCRIPTION FROM FINANCIAL"));
    reloadLookup(cdsFinanLu);
}

// One pass over PARTS fills both lists, so they hold the same parts in the same order. Each call
// starts again from empty lists.
void TdmReport::SetPartLookup()
{
    for (ClientDataSet* list : {cdsPartLu, cdsBarCodeLu}) {
        if (!list->active())
            list->createDataSet();
        list->emptyDataSet();
        list->setLogChanges(false);
    }
    // Reads through the first data module's connection directly, so dmMis must exist, whereas the
    // account lists go through database().
    DbQuery parts(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, PART_BAR_CODE, DESCRIPTION FROM PARTS"));
    for (parts.open(); !parts.eof(); parts.next()) {
        cdsPartLu->appendRecord({parts.value(0), parts.value(2)});
        cdsBarCodeLu->appendRecord({parts.value(0), parts.value(1)});
    }
}

// The sign of AccId selects the action: -57 takes account 57 out of both lists, 57 reads and adds
// it, 0 reads all. Adding does not replace a row already there, so an account whose name changed
// has to be removed first and then added.
void TdmReport::UpdateGlAccountLookup(qint64 AccId)
{
    if (AccId < 0) {
        removeAccount(cdsAccNmbrLu, -AccId);
        removeAccount(cdsAccNameLu, -AccId);
        return;
    }
    buildAccountLists(false, AccId);
}

// Job-cost lists have no way to add or remove one account; each call reads them whole.
void TdmReport::UpdateJcAccountLookup()
{
    buildAccountLists(true, 0);
}

// Delays the work to the next use of either list, so that a run of many saves reads the component
// tables once and not once per account.
void TdmReport::AddGlAccountsToLookup(const QList<TAccountLookupRow>& Rows)
{
    // A filled queue means that both lists already have their pending change, so the new rows only
    // join it.
    if (!m_accountsToAdd.isEmpty()) { // the lists wait already, untouched since
        m_accountsToAdd += Rows;
        return;
    }
    // With either list not yet created, a full read replaces the queue. The rows passed in are not
    // used, as the save has already put them in the database.
    if (!cdsAccNameLu->active() || !cdsAccNmbrLu->active()) {
        buildAccountLists(false, 0);
        return;
    }
    // The queue is filled before the lists are told of it, because a list that a screen is showing
    // may take its change at once, and it must then find the rows.
    m_accountsToAdd = Rows;
    // Whichever list is read first fills both.
    for (ClientDataSet* list : {cdsAccNameLu, cdsAccNmbrLu})
        list->changeAtNextUse([this] { addWaitingAccounts(); });
}

// Registered on both lists but effective once: the first run takes the queue and fills both, the
// second finds it empty and returns.
void TdmReport::addWaitingAccounts()
{
    // The queue is emptied before the lists are touched, so that using them below cannot take the
    // same rows again.
    const QList<TAccountLookupRow> waiting = std::exchange(m_accountsToAdd, {});
    if (waiting.isEmpty())
        return;
    // An account may have entered the lists between the save and this use, through
    // UpdateGlAccountLookup for example. Checking the list of names is enough, since
    // appendAccountRows keeps the list of numbers in step with it.
    QList<TAccountLookupRow> added;
    for (const TAccountLookupRow& row : waiting)
        if (cdsAccNameLu->lookup(QStringLiteral("ID"), row.id, QStringLiteral("ID")).isNull())
            added.append(row);
    appendAccountRows(false, added);
}

// Reads the accounts into rows and leaves the titles to appendAccountRows, which the waiting
// accounts use too, so both ways build the same titles. AccId has no effect when jobCost is set.
void TdmReport::buildAccountLists(bool jobCost, qint64 AccId)
{
    ClientDataSet* names = jobCost ? cdsJcAccNameLu : cdsAccNameLu;
    ClientDataSet* numbers = jobCost ? cdsJcAccNmbrLu : cdsAccNmbrLu;
    // The columns are read by position below: 0 the id, 1 the number, 2 the branch, 3 to 7 the
    // components, 8 the signature, 9 the category. The inner join leaves out an account whose
    // category has no row in FINANCIAL.
    QString sql = QStringLiteral("SELECT a.ACCOUNT_ID, a.ACCOUNT_NAME, a.BRANCH_ID, a.DEPARTMENT_ID, a.DIVISION_ID, a.FUND_ID, a.JOB_ID,"
                                 " a.COST_ID, a.ACCOUNT_SIGNATURE, f.DESCRIPTION FROM ACCOUNTS a"
                                 " JOIN FINANCIAL f ON f.FINANCIAL_ID = a.FINANCIAL_ID");
    QVariantMap params;
    if (jobCost) {
        sql += QStringLiteral(" WHERE a.JOB_ID IS NOT NULL OR a.COST_ID IS NOT NULL");
    } else if (AccId > 0) {
        sql += QStringLiteral(" WHERE a.ACCOUNT_ID = :ACCOUNT_ID");
        params.insert(QStringLiteral("ACCOUNT_ID"), AccId);
    }
    // All accounts read: the lists are made anew; one account added: they
    // keep their rows.
    if (jobCost || AccId == 0 || !names->active()) {
        // Only the general-ledger lists have a queue. It is cleared before they are emptied, so a
        // change still pending on them finds nothing to add.
        if (!jobCost)
            m_accountsToAdd.clear(); // all read again
        emptyAccountList(names);
        emptyAccountList(numbers);
    }
    QList<TAccountLookupRow> rows;
    DbQuery accounts(database(), sql);
    accounts.setParams(params);
    for (accounts.open(); !accounts.eof(); accounts.next()) {
        TAccountLookupRow row;
        row.id = accounts.value(0).toLongLong();
        row.number = accounts.value(1).toString();
        row.branch = accounts.value(2).toLongLong();
        // Columns 3 to 7 go to components 0 to 4: department, division, fund, job, cost. A null
        // component becomes 0.
        for (int k = 0; k < 5; ++k)
            row.components[size_t(k)] = accounts.value(3 + k).toLongLong();
        row.signature = accounts.value(8).toString();
        row.category = accounts.value(9).toString();
        rows.append(row);
    }
    appendAccountRows(jobCost, rows);
}

// Builds each account's full name from its category, branch and components, adds the rows to the
// list of names, then adds those accepted to the list of numbers with title and other title
// exchanged.
void TdmReport::appendAccountRows(bool jobCost, const QList<TAccountLookupRow>& rows)
{
    DbConnection& connection = database();
    ClientDataSet* names = jobCost ? cdsJcAccNameLu : cdsAccNameLu;
    ClientDataSet* numbers = jobCost ? cdsJcAccNmbrLu : cdsAccNmbrLu;
    // One text for the whole company, with one character per component. If it is empty,
    // componentSeparator puts "-" before each of them.
    const QString separators = SelectSingleValue(connection, QStringLiteral("SELECT FIRST 1 COMPONENT_SEPERATOR FROM COMPANY")).toString();
    // Each component table read once.
    const QHash<qint64, QString> branches = namesOf(connection, QStringLiteral("SELECT NAME, BRANCH_ID FROM BRANCHES"));
    // Signature digit k selects entry k - 1, so this order must match
    // TAccountLookupRow::components and the columns read in buildAccountLists.
    const QHash<qint64, QString> components[5] = {
        namesOf(connection, QStringLiteral("SELECT DESCRIPTION, DEPARTMENT_ID FROM DEPARTMENTS")),
        namesOf(connection, QStringLiteral("SELECT DESCRIPTION, DIVISION_ID FROM DIVISIONS")),
        namesOf(connection, QStringLiteral("SELECT DESCRIPTION, FUND_ID FROM FUNDS")),
        namesOf(connection, QStringLiteral("SELECT DESCRIPTION, JOB_ID FROM JOBS")),
        namesOf(connection, QStringLiteral("SELECT DESCRIPTION, COST_ID FROM COSTS")),
    };
    // Both lists take their rows at once; a row the list of names refuses
    // stays out of the list of numbers too.
    QList<QVariantList> named;
    named.reserve(rows.size());
    for (const TAccountLookupRow& row : rows) {
        QString name = row.category + u':';
        // With a single branch its name would be the same in every title, so it is left out.
        if (branches.size() > 1)
            name += branches.value(row.branch);
        // The signature is brought to exactly five characters: "14" becomes "14000", and anything
        // after the fifth is ignored.
        const QString signature = row.signature.left(5).leftJustified(5, u'0');
        for (const QChar digit : signature) {
            // Digits pick the components in the order they are to appear; 0, 6 to 9 and non-digits
            // (digitValue gives -1) add nothing. With one branch, category "Cash", separators "/",
            // signature "14000", department "Sales" and job "Tower", the name becomes
            // "Cash:/Sales-Tower": the text has no fourth character, so the job gets "-".
            const int k = digit.digitValue();
            if (k >= 1 && k <= 5)
                name += componentSeparator(separators, k) + components[k - 1].value(row.components[size_t(k - 1)]);
        }
        if (!jobCost) {
            if (!name.isEmpty() && name.back() < u'A')
                name.chop(1);
            // In the general-ledger lists a cost with a key from 1 to 999 is added at the end
            // whatever the signature says, always after "-". Cost 5 named "Freight" adds
            // "-Freight".
            const qint64 cost = row.components[4];
            if (cost > 0 && cost < 1000)
                name += u'-' + components[4].value(cost);
        }
        // By position: ID, Title (the full name), Nmbr (the id as text), Other (the account
        // number).
        named.append({row.id, name, QString::number(row.id), row.number});
    }
    // Rows that cannot be added do not stop the others; they come back with their index in the
    // rows passed and a message.
    std::vector<ClientDataSet::RefusedRow> refused = names->appendRows(named);
    QList<QVariantList> numbered;
    numbered.reserve(named.size());
    // Walks the rows and the refusals side by side, which relies on the refusals being in
    // ascending order of index. With four rows and row 1 refused, rows 0, 2 and 3 go on to the
    // list of numbers.
    for (qsizetype r = 0, next = 0; r < named.size(); ++r) {
        if (next < qsizetype(refused.size()) && refused[size_t(next)].index == r) {
            ++next;
            continue;
        }
        const QVariantList& row = named[r];
        // Same id and Nmbr, but the account number is now the Title and the full name goes to
        // Other.
        numbered.append({row[0], row[3], row[2], row[1]});
    }
    const std::vector<ClientDataSet::RefusedRow> refusedNumbers = numbers->appendRows(numbered);
    // After this the indexes refer to two different sets of rows, so only the messages may be
    // used.
    refused.insert(refused.end(), refusedNumbers.begin(), refusedNumbers.end());
    for (const ClientDataSet::RefusedRow& row : refused) {
        // One message per refused row; the two kinds of list use different message routines.
        if (jobCost)
            StartupMessages::showMessage(row.message);
        else
            ShowTranslatedMessage(row.message);
    }
    // Ordered by title when next read; a list in that order already keeps it.
    for (ClientDataSet* list : {names, numbers})
        if (list->indexName() != QLatin1String("ndxTitle"))
            list->setIndexName(QStringLiteral("ndxTitle"));
}

// Each reload raises when its statement fails, so a failure here leaves the lists further down
// unread.
void TdmReport::AdminLoadLookUpData(int TimeRange)
{
    if (TimeRange != -1 && TimeRange != 0)
        return;
    UpdateEmploymentJobs();
    UpdateJobOsMatRequests();
    UpdateJobMatRequests();
    UpdateShiperLookup();
    UpdateVendorLookUp();
    UpdateBranchLookUp();
    UpdateFiscalYearLookUp();
    UpdateCustomerLookup();
    UpdateStoreLookup();
    SetPartLookup();
    UpdatePayrolPeriodLu();
    UpdateProductPartLookup();
    UpdateLeaveLu();
    UpdateEmpLeaveLu();
    UpdateDivLookup();
    UpdateDepLookup();
    UpdatefUNDLookup();
    UpdateJobLookup();
    UpdateCostLookup();
    UpdateCostGroupLookup();
    UpdateSalaryHeadLu();
    UpdatePayGradeLu();
    UpdateTaskLookup();
    UpdateProjectLookup();
    UpdateBenefBankLookup();
    UpdateBeneficiaryLookup();
    UpdateShipSiteLookup();
    UpdateBankLookup();
    UpdateCardLookup();
    UpdatePickupLookup();
    UpdateCurrencyLookup();
    UpdateJcAccountLookup();
    // 0 asks for the full rebuild, which also drops accounts still waiting from
    // AddGlAccountsToLookup.
    UpdateGlAccountLookup(0);
    dmMis->UpdateEmployeeLookUp();
    UpdateFinancialLookup();
    UpdateEmpFamilyMemeber();
}

// Besides its key, each of these lists carries the column of its master (branch, employee, vendor
// or customer) for screens to filter on. cdsEmpFamilyLu is also read by AdminLoadLookUpData.
void TdmReport::AdminLoadFilterLookUpData()
{
    UpdateBrDepLuLookUp();
    UpdateBrDivLuLookUp();
    UpdateEmpFamilyMemeber();
    UpdatePurOrdLookUp();
    UpdateSalOrdLookUp();
}

// The filter is set on the shared lists themselves, so every screen reading them sees only that
// branch until another filter is set. Branch 0 is filtered like any other: passing 0 does not show
// all branches.
void TdmReport::FilterBranchLookups(int BranchId)
{
    for (ClientDataSet* list : {cdsBrDepLu, cdsBrDivLu, cdsStoreLu}) {
        list->setFilter(QStringLiteral("BRANCH_ID = ") + QString::number(BranchId));
        list->setFiltered(true);
    }
}

void TdmReport::OpenGenLookUpTbls()
{
    for (ClientDataSet* table : {cdsShifts, cdsPartFields, cdsPartTypes, cdsCustTypes, cdsCustFields, cdsPaymentTerms,
                                 cdsPartUnits, cdsTitles, cdsShipCare, cdsVendFields, cdsVendTypes, cdsPricingPct})
        table->open();
    // Makes sure that the company-wide pricing factor exists. In a new book it is added with
    // percentage 0; an existing one keeps its value. CODE is set explicitly because a new row
    // otherwise takes its code from KEYS.
    if (!cdsPricingPct->locate(QStringLiteral("CODE"), 0)) {
        cdsPricingPct->insert();
        cdsPricingPct->fieldByName(QStringLiteral("CODE")).setAsInteger(0);
        cdsPricingPct->fieldByName(QStringLiteral("PERCENTAGE")).setAsFloat(0);
        cdsPricingPct->post();
    }
    // Lookup fields need the list open, even without rows. A list already filled is left alone,
    // because emptyAccountList would clear it.
    if (!cdsAccNameLu->active())
        emptyAccountList(cdsAccNameLu);
    for (ClientDataSet* table : {cdsVendRates, cdsContractTerms, cdsShipMethods})
        table->open();
    // Comes after cdsShipMethods is opened, as its rows decide what the set-up list of shipping
    // methods shows.
    ShipingMethodsFromBook();
}

// Closes more than OpenGenLookUpTbls opens: currencies, cost groups and branches stay closed until
// their Update methods run, and cdsAccNameLu comes back empty until UpdateGlAccountLookup(0) fills
// it.
void TdmReport::CloseGenLookUpTbls()
{
    for (ClientDataSet* table : {cdsShifts, cdsPartFields, cdsPartTypes, cdsCustTypes, cdsCustFields, cdsPaymentTerms,
                                 cdsPartUnits, cdsTitles, cdsShipCare, cdsVendFields, cdsVendTypes, cdsCurrenLu,
                                 cdsAccNameLu, cdsVendRates, cdsPricingPct, cdsCostGroupLu, cdsBranchLu, cdsContractTerms,
                                 cdsShipMethods})
        table->close();
}

// Leaves exactly one row, however often it is called: earlier rows are dropped, so parameters a
// screen had stored are lost.
void TdmReport::CreateLookupKeyFields()
{
    if (!cdsDbLuCom->active())
        cdsDbLuCom->createDataSet();
    cdsDbLuCom->emptyDataSet();
    cdsDbLuCom->setLogChanges(false);
    cdsDbLuCom->append();
    for (const char* name : {"Key1", "key2", "Key3", "Key4", "Key5", "Key6", "Key7", "Key8", "Key9"})
        cdsDbLuCom->fieldByName(QString::fromLatin1(name)).setAsInteger(0);
    // key12, the decimal keys and the 64-bit keys get no value here, so a screen that uses them
    // sets them itself.
    for (const char* name : {"Key10", "Key11"})
        cdsDbLuCom->fieldByName(QString::fromLatin1(name)).setAsDayNumber(0);
    cdsDbLuCom->post();
}
