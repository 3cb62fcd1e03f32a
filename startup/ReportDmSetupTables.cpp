// The set-up value tables of the second data module: the texts of the codes
// the program fixes (week days, security levels, order states, record
// kinds, ...) in the interface language.

#include "startup/ReportDm.h"

#include "foundation/ApplicData.h"
#include "foundation/BilingualFiles.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportProject.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"

using StartupMessages::translated;

namespace {
// Each row holds a code, its English text and its Arabic text. The texts are UTF-8 and the order
// of the rows matters: tables marked Order::AsStored get no sort field, so the Arabic week days
// follow this array from Monday to Sunday.
constexpr BilingualRow WeekDays[] = {
    {1, "Monday", "الإثنين"}, {2, "Tuesday", "الثلاثاء"}, {3, "Wednesday", "الأربعاء"}, {4, "Thursday", "الخميس"},
    {5, "friday", "الجمعة"},  {6, "Saturday", "السبت"},   {7, "Sunday", "الأحد"},
};

// Level 0 has a null Arabic text, so code that reads these rows in Arabic has to allow for a
// missing text.
constexpr BilingualRow SecurityLevels[] = {
    {0, "No access to the database", nullptr},
    {1, "View access internet users", "نطاق التصفح فقط"},
    {2, "Authorized access as given", "نطاق التخويل حسب التحديد"},
    {3, "Branch access and manipulation", "دخول كامل و عام على الفرع"},
    {4, "Global access and manipulation", "دخول كامل و عام على الشركة"},
};

constexpr BilingualRow AccessProfiles[] = {
    {1, "User records", "سجلات المستخدم"},         {2, "Division records", "سجلات القسم"},
    {3, "Department records", "سجلات الدائرة"},    {4, "Branch records", "سجلات الفرع"},
    {5, "Company records", "سجلات الشركة"},
};

// YES stands before NO although its code is higher. The list is loaded as stored, so swapping the
// two rows here would swap them for the user.
constexpr BilingualRow YesNo[] = {{1, "YES", "نعم"}, {0, "NO", "لا"}};
constexpr BilingualRow TrueFalse[] = {{1, "TRUE", "صحيح"}, {0, "FALSE", "خاطيء"}};

// Loaded with Order::ByDescription, so the order here has no effect on the list. In English it
// runs ASSETS, EQUITY, EXPENSE, LIABILITY, REVENUE, which is codes 1, 5, 4, 2, 3.
constexpr BilingualRow AccClasses[] = {
    {1, "ASSETS", "أصول"}, {2, "LIABILITY", "خصوم"}, {3, "REVENUE", "إيرادات"}, {4, "EXPENSE", "مصروفات"}, {5, "EQUITY", "حق ملكية"},
};

constexpr BilingualRow PaymentMethods[] = {
    {1, "CASH", "نقدا"},          {2, "CHEQUE", "شيك"},          {3, "Money Transfer", "حوالة بنكية"},
    {4, "VISA", "فيزا"},          {5, "AMERICAN EX", "أمريكان اكس"}, {6, "DINERS", "دينرز"},
    {7, "MASTER CARD", "ماستر كارد"}, {8, "Other card", "بطاقة دين"}, {9, "Voucher", "كوبون"},
};

// Purchase and sale orders have the same states.
constexpr BilingualRow OrderStatus[] = {
    {0, "Request for Quote", "طلب تسعيرة"}, {1, "Quote", "عرض"}, {2, "On Order", "تحت الطلب"},
    {3, "Completed", "مكتمل"},              {4, "Closed", "منهي"}, {5, "Canceled", "ملغي"},
};

// The codes are not contiguous: 1 to 4 are the Ap kinds and debit memo, then they jump to 10 to
// 12. Look rows up by code, never by position in the array.
constexpr BilingualRow ApArTransTypes[] = {
    {1, "Ap Invoice", "ذد فاتورة"},         {2, "Ap Check Payment", "ذد سداد"},
    {3, "Ap Electronic Payment", "ذد سداد الكتروني"}, {4, "Debit Memo", "ذ د ملاحظة مديونية"},
    {10, "Ar Invoice", "ذم فاتورة"},        {11, "Ar Payment", "ذم سداد"},
    {12, "Credit Note", "سند قبض"},
};

// The list is sorted by text, not by rank: in English, Bad (4) comes first, ahead of Excellent
// (1).
constexpr BilingualRow CompanyRatings[] = {{1, "Excellent", "ممتاز"}, {2, "Good", "جيد"}, {3, "Normal", "عادي"}, {4, "Bad", "سيء"}};

// Codes 5 and 6 do not exist.
constexpr BilingualRow ContactTypes[] = {
    {2, "VENDOR", "مورّد"}, {1, "CUSTOMER", "عميل"}, {3, "SHIPER", "شاحن"}, {4, "BANKER", "بنكي"}, {7, "OTHER", "آخر"},
};

// Used in two places: as the rows of cdsShipingMethods in SetupTables, and again in
// ShipingMethodsFromBook when the book of shipping methods has become empty.
constexpr BilingualRow ShippingMethods[] = {
    {1, "Prepaid", "داخل القيمة"}, {2, "Prepaid & Charged", "مضاف للقيمة"}, {3, "Collect", "محصّل"}, {4, "PickUp", "مستلم"},
};

constexpr BilingualRow ContactMethods[] = {{1, "E-Mail", "إيميل"}, {2, "Phone", "هاتف"}, {3, "Fax", "فاكس"}};

// The normal balance of a financial category, the same side in both
// languages: 1 credit, 2 debit.
constexpr BilingualRow FinanCatTypes[] = {{1, "CREDIT", "دائن"}, {2, "DEBIT", "مدين"}};

constexpr BilingualRow FinanCatGroups[] = {
    {1, "Normal Account", "حساب عادي"}, {2, "Clearing Account", "حساب تصفية"}, {3, "Contra Account", "حساب معاكس"},
};

constexpr BilingualRow InvCostMethods[] = {
    {1, "Average Cost", "معدل التكلفة"}, {2, "First in first out", "الأول دخولا الأول خروجا"},
    {3, "Last in first out", "الآخر دخولا الأول خروجا"},
};

constexpr BilingualRow CheckStatus[] = {{1, "Issued", "صادر"}, {2, "Printed", "مطبوع"}, {3, "Void", "ملغي"}};

// The record kinds: the table that holds records of the kind and its key
// columns (";" between).
struct RecordKind {
    // The Arabic text may be null, as for code 217; appendRecordKinds then leaves the kind out of
    // the Arabic list.
    BilingualRow texts;
    // Plain ASCII, since it is converted with fromLatin1. It goes into the Name column, which
    // holds 50 characters.
    const char* table;
    // Goes into the KeyField column, also 50 characters wide. The longest key here,
    // "WORKED_DATE;EMPLOYEE_ID;ITEM_NO", takes 31 of them.
    const char* keyFields;
};

// A table name does not identify a kind: codes 25, 101 and 102 all point to JOURNAL_VOUCHERS. Only
// the code is unique. The rows need no particular order, because the list is sorted by
// description.
constexpr RecordKind RecordKinds[] = {
    {{0, "Discount or write off", "تخفيضات أو دين معدوم"}, "PA_EMP_VACATIONS", "ENTRY_ID"},
    {{211, "EMPLOYEE VACATION", "إجازات الموظف"}, "PA_EMP_VACATIONS", "ENTRY_ID"},
    {{220, "EMPLOYEE LEAVE REUESTS", "طلبات إجازات الموظفين"}, "PA_LEAVE_REQUESTS", "ENTRY_ID"},
    {{215, "PA_BANK_WAGES_LISTS", "قوائم البنك -اسماء الموظفين"}, "PA_BANK_WAGES_LISTS", "TRANS_ID"},
    {{203, "EARNNING CALCULATION", "حساب مكاسب الموظف"}, "PA_EARNNING_CALCULATIONS", "EARNING_CALC_ID"},
    {{204, "WORKED DAYS HOURS", "وقت الأيام المشتغلة"}, "PA_WORKED_DAY_HOURS", "WORKED_DATE;EMPLOYEE_ID;ITEM_NO"},
    {{205, "WORKED DAYS", "الأيام المشتغلة"}, "PA_WORKED_DAYS", "EMPLOYEE_ID;WORKED_DATE"},
    {{7, "PAY CHECKS", "شيكات الراتب"}, "PA_PAY_CHECKS", "CHECK_ID"},
    {{206, "Inventory Parts", "مواد المستودع"}, "PARTS", "PART_ID"},
    {{8, "COSTS", "الكلفة"}, "COSTS", "COST_ID"},
    {{9, "EARNNINGS", "المداخيل"}, "PA_SALARY_HEADS", "HEAD_ID"},
    {{10, "PAY PERIODS", "فترات الرواتب"}, "PA_PAY_PERIODS", "PERIOD_ID"},
    {{11, "MATERIAL REQUSITIONS", "طلب مواد داخلي"}, "MATERIAL_REQUSITIONS", "REQUEST_ID"},
    {{12, "OUT SIDE MATERIAL REQUSITIONS", "طلب مواد خارجي"}, "OS_MATERIAL_REQUSITIONS", "REQUEST_ID"},
    {{13, "TASKS", "الواجبات"}, "TASKS", "TASK_ID"},
    {{14, "TITLES", "الألقاب"}, "TITLES", "CODE"},
    {{15, "CONTRACT TERMS", "شروط العقد"}, "CONTRACT_TERMS", "CODE"},
    {{16, "TELLER SHIFTS", "مناوبات الصرافين"}, "TELLER_SHIFTS", "CODE"},
    {{17, "PROJECTS", "المشاريع"}, "PROJECTS", "PROJECT_ID"},
    {{18, "JOBS", "المهمات"}, "JOBS", "JOB_ID"},
    {{19, "FUNDS", "تمويل"}, "FUNDS", "FUND_ID"},
    {{20, "VENDOR INVOICES", "فواتير الموردين"}, "VENDOR_INVOICES", "INVOICE_ID"},
    {{21, "PURCHASE ORDERS", "أوامر شراء واردة"}, "PURCHASE_ORDERS", "ORDER_ID"},
    {{22, "SALE ORDERS", "أوامر شراء صادرة"}, "SALE_ORDERS", "ORDER_ID"},
    {{23, "CUSTOMER INVOICES", "الفواتير"}, "CUST_INVOICES", "INVOICE_ID"},
    {{24, "SALES SHIPMENTS", "شحن الطلبيات"}, "SHIPMENTS", "SHIPMENT_ID"},
    {{25, "JOURNAL VOUCHERS", "القيود الدورية"}, "JOURNAL_VOUCHERS", "VOUCHER_ID"},
    {{26, "CHECKS", "الشيكات"}, "CHECKS", "CHECK_ID"},
    {{27, "BANK TRANSFERS", "التحويلات البنكية"}, "BANK_TRANSFERS", "TRANSFER_ID"},
    {{28, "DEBIT MEMOS", "سند قبض"}, "DEBIT_MEMOS", "MEMO_ID"},
    {{29, "CREDIT NOTES", "ملاحظة إئتمان"}, "CREDIT_NOTES", "CREDIT_NOTE_ID"},
    {{30, "PAYMENTS", "سداد الديون"}, "PAYMENTS", "PAYMENT_ID"},
    {{31, "RECEIPTS", "إستلام الطلبيات"}, "RECEIPTS", "RECEIPT_ID"},
    {{101, "Vendor Discount", "تخفيضات الموردين"}, "JOURNAL_VOUCHERS", "VOUCHER_ID"},
    {{102, "Customer Discount", "تخفيضات للعملاء"}, "JOURNAL_VOUCHERS", "VOUCHER_ID"},
    {{217, "WORK EXPENSE REQUEST", nullptr}, "PA_WORK_EXP_REQUESTS", "ENTRY_ID"},
};

// Fills the list of record kinds in one language. It stands in for AppendBilingualRows because
// this list has four columns; the values are passed by position, so they must keep the order in
// which SetUpSetupTables defines the fields: CODE, DESCRIPTION, Name, KeyField.
void appendRecordKinds(ClientDataSet& kinds, bool arabic)
{
    for (const RecordKind& kind : RecordKinds) {
        const char* text = arabic ? kind.texts.arabic : kind.texts.english;
        // A kind without a text in the chosen language is skipped rather than added with a blank
        // description, so code 217 appears in the English list only.
        if (!text)
            continue;
        kinds.appendRecord({kind.texts.code, QString::fromUtf8(text), QString::fromLatin1(kind.table),
                            QString::fromLatin1(kind.keyFields)});
    }
}

// AsStored keeps the order in which the records were added, while the other two sort on the CODE
// or DESCRIPTION field. loadSetUpData makes one exception to the stored order, for the English
// week days.
enum class Order { AsStored, ByCode, ByDescription };

// One set-up table: its dataset, its file after the language prefix, the
// type of its code, the size of its text, its order, whether the progress
// text names the file without the prefix, and its rows (the record kinds
// have their own).
struct SetupTable {
    // A pointer to member lets this constant table name a field of the module before any module
    // exists; the methods resolve it with this->*.
    ClientDataSet* TdmReport::*dataSet;
    const char* objectName;
    const char* fileName;
    // Also decides whether the CODE field is required, through codeRequired.
    FieldType codeType;
    int textSize;
    Order order;
    // Affects the progress text only. The path of the file always carries the language prefix.
    bool statusWithoutPrefix;
    // Refers to the constant arrays above, which live as long as the program. It is empty for
    // cdsTblNames, whose records come from appendRecordKinds.
    std::span<const BilingualRow> rows;
};

// Drives both the creation and the loading of the datasets. The positions matter: loadingOrder
// expects the security levels at index 1, the access profiles at index 2 and the check status
// last, so a table added before or among these, or after the last, changes the Arabic order.
const SetupTable SetupTables[] = {
    {&TdmReport::cdsWeekDays, "cdsWeekDays", "WEEK_DAYS.XML", FieldType::SmallInt, 200, Order::AsStored, true, WeekDays},
    {&TdmReport::cdsSecurityLevels, "cdsSecurityLevels", "SECURITY_LEVELS.XML", FieldType::SmallInt, 200, Order::AsStored, true, SecurityLevels},
    {&TdmReport::cdsAccessProfiles, "cdsAccessProfiles", "ACCESS_PROFILES.XML", FieldType::SmallInt, 200, Order::AsStored, true, AccessProfiles},
    {&TdmReport::cdsTblNames, "cdsTblNames", "APPLIC_TBL_NAMES.XML", FieldType::SmallInt, 120, Order::ByDescription, true, {}},
    {&TdmReport::cdsYesNo, "cdsYesNo", "YES_NO.XML", FieldType::SmallInt, 120, Order::AsStored, false, YesNo},
    {&TdmReport::cdsTrueFalse, "cdsTrueFalse", "TRUE_FALSE.XML", FieldType::SmallInt, 200, Order::ByDescription, false, TrueFalse},
    {&TdmReport::cdsAccClasses, "cdsAccClasses", "ACC_CLASS.XML", FieldType::SmallInt, 200, Order::ByDescription, false, AccClasses},
    {&TdmReport::cdsPaymentMethods, "cdsPaymentMethods", "PAYMENT_METHODS.XML", FieldType::Integer, 200, Order::ByDescription, false, PaymentMethods},
    {&TdmReport::cdsPurOrdStatus, "cdsPurOrdStatus", "PUR_ORD_STATUS.XML", FieldType::Integer, 200, Order::ByCode, false, OrderStatus},
    {&TdmReport::cdsSaleOrdStatus, "cdsSaleOrdStatus", "SALE_ORD_STATUS.XML", FieldType::SmallInt, 200, Order::ByCode, false, OrderStatus},
    {&TdmReport::cdsApArTransType, "cdsApArTransType", "AP_AR_TRANS.XML", FieldType::Integer, 200, Order::AsStored, false, ApArTransTypes},
    {&TdmReport::cdsCompRate, "cdsCompRate", "COMPANY_RATING.XML", FieldType::SmallInt, 200, Order::ByDescription, false, CompanyRatings},
    {&TdmReport::cdsContTypes, "cdsContTypes", "CONT_TYPES.XML", FieldType::SmallInt, 200, Order::ByDescription, false, ContactTypes},
    {&TdmReport::cdsShipingMethods, "cdsShipingMethods", "SHPPING_METHODS.XML", FieldType::Integer, 200, Order::AsStored, false, ShippingMethods},
    {&TdmReport::cdsContMethods, "cdsContMethods", "CONT_METHODS.XML", FieldType::SmallInt, 200, Order::ByDescription, false, ContactMethods},
    {&TdmReport::cdsFinanCatTypes, "cdsFinanCatTypes", "FINAN_CAT_TYPES.XML", FieldType::SmallInt, 200, Order::ByDescription, false, FinanCatTypes},
    {&TdmReport::cdsFinanCatGroups, "cdsFinanCatGroups", "FINAN_CAT_GROUP.XML", FieldType::SmallInt, 200, Order::ByDescription, false, FinanCatGroups},
    {&TdmReport::cdsInvCostMethod, "cdsInvCostMethod", "INV_COST_METHOD.XML", FieldType::SmallInt, 200, Order::ByDescription, false, InvCostMethods},
    {&TdmReport::cdsCheckStatus, "cdsCheckStatus", "CHECK_STATUS.XML", FieldType::Integer, 200, Order::ByCode, false, CheckStatus},
};

// The Arabic loader takes the security levels and access profiles just
// before the check status.
QList<const SetupTable*> loadingOrder(bool arabic)
{
    QList<const SetupTable*> order;
    for (const SetupTable& table : SetupTables)
        order.append(&table);
    if (arabic) {
        // Both moves start from index 1, because the first one shifts the access profiles down
        // into that place. With 19 tables the target is index 17: the security levels go there,
        // then the access profiles do and push them back to 16, leaving the check status at 18.
        order.move(1, int(order.size()) - 2);
        order.move(1, int(order.size()) - 2);
    }
    return order;
}

// The small-integer codes of these tables are required.
bool codeRequired(FieldType type)
{
    // The two order state lists share their rows but differ here: the code is required in
    // cdsSaleOrdStatus (SmallInt) and not in cdsPurOrdStatus (Integer).
    return type == FieldType::SmallInt;
}
}

// Creates the datasets and their fields without any records. It has to run before LoadEngSetUpData
// or LoadArbSetUpData, which use the dataset members without testing them for null.
void TdmReport::SetUpSetupTables()
{
    for (const SetupTable& table : SetupTables) {
        ClientDataSet* dataSet = NewMemoryDataSet(*this, QString::fromLatin1(table.objectName));
        dataSet->fieldDefs().add(QStringLiteral("CODE"), table.codeType, 0, codeRequired(table.codeType));
        dataSet->fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, table.textSize);
        this->*table.dataSet = dataSet;
    }
    // Only the record kinds have these two columns. They are added after the loop so that they
    // follow CODE and DESCRIPTION, the order appendRecordKinds relies on.
    cdsTblNames->fieldDefs().add(QStringLiteral("Name"), FieldType::String, 50);
    cdsTblNames->fieldDefs().add(QStringLiteral("KeyField"), FieldType::String, 50);
}

void TdmReport::LoadEngSetUpData()
{
    loadSetUpData(false);
}

void TdmReport::LoadArbSetUpData()
{
    loadSetUpData(true);
}

// Loads each table for one language: it shows the file name, hands LoadOrBuildList the prefixed
// path together with a function that appends the built-in rows, and then sets the sort order. The
// shipping methods are replaced from the book at the end.
void TdmReport::loadSetUpData(bool arabic)
{
    PostStartupStatus(translated("Lookup: "));
    const QString prefix = LanguagePrefix(arabic);
    for (const SetupTable* table : loadingOrder(arabic)) {
        ClientDataSet* dataSet = this->*table->dataSet;
        const QString fileName = QString::fromLatin1(table->fileName);
        // Recognised by its dataset, since its rows span is empty and its records need the
        // four-column append.
        const bool kinds = dataSet == cdsTblNames;
        const bool withoutPrefix = table->statusWithoutPrefix || (!arabic && dataSet == cdsYesNo);
        dmMis->ShowStartupDetailStatus(translated(kinds ? "Opening: " : "Loading: ") + (withoutPrefix ? fileName : prefix + fileName), 2);
        const std::span<const BilingualRow> rows = table->rows;
        LoadOrBuildList(*dataSet, ApplicData::DataFolder() + prefix + fileName, [&](ClientDataSet& ds) {
            if (kinds)
                appendRecordKinds(ds, arabic);
            else
                AppendBilingualRows(ds, rows, arabic);
        });
        // The English week days are shown by their names.
        const bool byDescription = table->order == Order::ByDescription || (!arabic && dataSet == cdsWeekDays);
        // Set on each load and not once at creation, because the order can depend on the language:
        // cdsWeekDays is sorted by description in English but keeps its stored order in Arabic.
        dataSet->setIndexFieldNames(table->order == Order::ByCode ? QStringLiteral("CODE")
                                    : byDescription               ? QStringLiteral("DESCRIPTION")
                                                                  : QString());
    }
    // Must follow the loop, which has just loaded cdsShipingMethods like the other tables and
    // would otherwise overwrite the methods taken from the book.
    ShipingMethodsFromBook();
    dmMis->ShowStartupDetailStatus({}, 2);
}

// Makes the list of shipping methods follow cdsShipMethods. If the book has records they replace
// the list; if it has none but the list was last filled from it, the built-in rows come back.
void TdmReport::ShipingMethodsFromBook()
{
    // Without an open book the list and the flag stay as they are, so this can be called before
    // the book is available.
    if (!cdsShipMethods || !cdsShipMethods->active())
        return;
    ClientDataSet& book = *cdsShipMethods;
    const int rows = book.recordCount();
    // An empty book changes nothing when the list was not taken from it, as the list then still
    // holds its own rows.
    if (rows == 0 && !m_shipMethodsFromBook)
        return;
    ClientDataSet& list = *cdsShipingMethods;
    // Both branches below append, so without this the old records would stay and codes would
    // appear twice.
    list.emptyDataSet();
    // Remembers the source of the list for the next call, which needs it to tell whether an empty
    // book means restoring the built-in rows.
    m_shipMethodsFromBook = rows > 0;
    if (!m_shipMethodsFromBook) {
        // The method has no language argument, so the texts follow the global ArabicMode at the
        // time of the call.
        AppendBilingualRows(list, ShippingMethods, ArabicMode);
        return;
    }
    const Field& code = book.fieldByName(QStringLiteral("CODE"));
    const Field& description = book.fieldByName(QStringLiteral("DESCRIPTION"));
    // Record numbers start at 1, so the last one equals the record count.
    for (int row = 1; row <= rows; ++row)
        list.appendRecord({book.valueAt(row, code), book.valueAt(row, description)});
    list.first();
}

void TdmReport::SetToEnglish()
{
    SetEnglishResources();
}

void TdmReport::SetToArabic()
{
    SetArabicMode();
}

// Switches to English for reports if Arabic is on. The result is true only when a switch was made,
// which tells the caller whether there is an Arabic mode to go back to.
bool TdmReport::LoadEngResForReports()
{
    if (!ArabicMode)
        return false;
    SetToEnglish();
    // An open project is closed and opened again after the switch, so that it opens with the
    // English resources in place. A project that was not open stays closed.
    if (RvProject->isOpen()) {
        RvProject->close();
        RvProject->open();
    }
    return true;
}
