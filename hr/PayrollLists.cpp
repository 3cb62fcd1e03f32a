/*
 * Holds the built-in rows of the payroll code lists and fills their in-memory datasets from the
 * files of the interface language. The Lists table ties each dataset name to its file, fields,
 * order and fallback rows, and the other functions work from its entries. Loading picks the order
 * for the language, finds each dataset by name under the owner, and hands it to loadList, which
 * reads the file or builds it from the rows. An error stops the run at the list where it arises.
 */
#include "hr/PayrollLists.h"

#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"

#include <QDir>

namespace {
// What the lists hold when their files are missing or damaged, in code
// order. Texts stand as the files store them; they are never translated.
const BilingualRow PayMethods[] = {
    {1, "CASH", "نقدا"}, {2, "CHEQUE", "شيك"}, {3, "Bank Transfer", "تحويل بنكي"}};
// Paired by position with DayTypeKeys below, so a type added or moved here needs the same change
// there.
const BilingualRow DayTypes[] = {
    {0, "Not set", "غير محدد"},
    {1, "Straight Regular Time", "الحضور العادي"},
    {2, "On Duty Or On Call: Reduced rate", "حاضر للإستدعاء"},
    {3, "Week end", "عطلة نهاسة الإسبوع"},
    {4, "Unpaid leave with excuse", "غياب بعذر غير مدفوع"},
    {5, "Unpaid leave with no excuse", "غياب بدون عذر"},
    {6, "Sick Leave", "غياب مرضي"},
    {7, "Earned Leave", "غياب لوقت مستحق"},
    {8, "Compensated or overtime hours", "وقت إضافي غير مدفوع"},
    {9, "Double time hours", "وقت إضافي مدفوع"},
    {10, "Official holiday", "عطلة رسمية"},
    {11, "Vacation", "إجازة سنوية"},
    {12, "Maternity", "إجازة أمومة"},
    {13, "Approved paid leave", "غياب موافق عليه"}};
// One key per row of DayTypes, by position and not by code: the fourth row, "Week end", has the
// fourth key, "W". The table may not be shorter than DayTypes, since the lookup in loadList does
// no range check.
const char* const DayTypeKeys[] = {"-", "P", "O", "W", "U", "A", "S", "E", "X", "D", "H", "V", "M", "Z"};
const BilingualRow ExtendedTimeTypes[] = {{1, "Course.. travelling...", "كورس و سفر ...."},
                                            {2, "Family member sickness", "مرض فرد من العائلة"},
                                            {3, "Family occasion. Borne, death", "مناسبة عائلية ولادة موت"}};
// The Arabic texts are null because the list is marked English-only in Lists: an Arabic interface
// empties its dataset and never loads these rows.
const BilingualRow Activities[] = {{1, "Regular Work hours", nullptr}, {2, "Overtime Work hours", nullptr}, {3, "Admin hours", nullptr},
                                     {4, "Travel hours", nullptr},       {5, "Eating hours", nullptr},
                                     {6, "Training hours", nullptr},      {7, "Course attending", nullptr},
                                     {8, "Double time hours", nullptr}};
const BilingualRow HeadElementSources[] = {{1, "Timesheet records based", "وقتي من قيود الحضور"},
                                             {2, "Flat/Percent or function generated", "مبلغ ثابت أو نسبي أو محسوب"},
                                             {3, "Product of worked days", "الحاصل من أيام العمل"},
                                             {4, "Product of salary heads", "الحاصل من أعمدة الراتب"}};
const BilingualRow DirectAmountTypes[] = {{1, "Flat Amount", "مبلغ ثابت"},
                                            {2, "Percent of fixed basic pay", "نسبة من الراتب الأساسي الثابت"},
                                            {3, "Percent of actual basic pay", "نسبة من الراتب الأساسي الحاصل"},
                                            {4, "Percent of actual gross pay", "نسبة من الراتب الكلي"},
                                            {5, "Percent of earned basic", "نسبة من الراتب الأساسي المكتسب"},
                                            {6, "Internal calculation sum", "حاصل جمع حسابات داخلية"}};
// English-only like Activities, hence the null Arabic texts. Clearing that mark in Lists would
// call for Arabic texts here first.
const BilingualRow CommissionMethods[] = {{1, "Base pay plus percentage of sales", nullptr},
                                            {2, "Base pay plus pice rate", nullptr},
                                            {3, "dRAW AGAINST COMMISSION", nullptr},
                                            {4, "Hand calculated method", nullptr}};
const BilingualRow PayPeriodTypes[] = {{1, "Monthly - Salaried employee", "راتب شهري"},
                                         {2, "Semi Monthly - 24 pay", "راتب نصف شهري - 24 دفعة"},
                                         {3, "Fourteen nights - 26 pay", "راتب كل 14 يوم - 26 دفعة"},
                                         {4, "weekly - 52 pay", "راتب اسبوعي - 52 دفعة"}};
const BilingualRow EarnDedOperations[] = {
    {1, "Add pay element To Earn Deduct Total", "أضف العامود إلى  مجموع الدخل/الإقتطاع"},
    {2, "Multiply By Attendance Total", "أضرب في مجموع ساعات الحضور"},
    {3, "Divide By Attendance Total", "أقسم على مجموع ساعات الحضور"},
    {4, "Subtract Pay Head From Earn Deduct Total", "نقّص العامود من  مجموع الدخل/الإقتطاع"}};
const BilingualRow SalaryHeadTypes[] = {{1, "Deduction from Employee", "خصم من راتب الموظف"},
                                          {2, "Earning for Employee", "إضافة لراتب الموظف"},
                                          {3, "Employee's Statutory Deduction", "إقتطاع قانوني من راتب الموظف"},
                                          {4, "Employer's Statutory Contribution", "إقتطاع قانوني من رب العمل"},
                                          {5, "Employer's Other contributions", "مساهمات طوعية من رب العمل"},
                                          {6, "End of service reward", "مكافأة نهاية الخدمة"},
                                          {7, "Special gift or bonus", "هدية خاصة أو إكرامية للموظف"},
                                          {8, "Not a salary amount item", "بند خارج مجال المعاش"}};
const BilingualRow CalcUsing[] = {{1, "Use current deduction total", "إستخدم ناتج مجموع الإقتطاعات الحالية"},
                                    {2, "Use current earn total", "استخدم ناتج مجموع المكتسبات الحالية"},
                                    {3, "Use current sub total", "استخدام ناتج المجموع الجزيء الحالي"},
                                    {4, "Use specified formula", "استخدم المعادلة المعينة"}};
const BilingualRow ObtainMethods[] = {{1, "According to daily attendance", "علاقة حسب أيام الحضور"},
                                        {2, "Computed value", "قيمة تحسب من المعطيات"},
                                        {3, "One value from several options", "قيمة من عدة خيارات محددة"},
                                        {4, "Task Completion", "حسب إكمال المهمات"},
                                        {5, "According to hourly attendance", "علاقة حسب ساعات الحضور"}};
const BilingualRow LeavePeriods[] = {
    {1, "Per Week", "مرة احدة"}, {2, "Per Month", "كل شهر"}, {3, "Per Year", "كل سنة"}, {4, "Per event", "حسب المناسبة"}};
const BilingualRow LeaveTreatment[] = {{1, "Move to", "ترحيل"}, {2, "Clear", "تصفير"}, {3, "Payment", "تعويض"}};
const BilingualRow AbsenceEffect[] = {
    {1, "Not effect", "بدون تأثير"}, {2, "Ratio deduction", "خصم تناسبي"}, {3, "Cancel if limit is not reached", "إلغاء لدم استيفاء الحد"}};
const BilingualRow EmploymentTypes[] = {{1, "Full time employee", "موظف كامل الدوام"},
                                          {2, "Part time employee", "موظف محدود الدوام"},
                                          {3, "Consultant", "موظف استشاري"},
                                          {4, "Under training", "موظف متدرب"}};

// The order is the English loading order, and ArabicOrder points into this table by index, so a
// row inserted in the middle shifts what those indexes mean. The third column is only shown while
// loading; the second decides which file is read and written. Of the two flags, the first selects
// the binary format, set for four lists, and the second marks the list as English-only. Only the
// day types give the last column, their short keys.
const PayrollList Lists[] = {
    {"cdsEmpPayMethods", "EMP_PAY_METHODS.XML", "ENG_PAYMENT_METHODS.XML", "CODE", "CODE", 50, false, false, PayMethods},
    {"cdsTimeTypes", "WORK_HOURS_TYPES.XML", "PAY TIME TYPES TBL", "CODE", "CODE", 50, false, false, DayTypes, DayTypeKeys},
    {"cdsTimeExtendedTypes", "WORK_HOURS_EXT_TYPES.XML", "PAY TIME Extended TYPES TBL", "CODE", "CODE", 50, false, false,
     ExtendedTimeTypes},
    {"cdsEmpActivities", "EMP_ACTIVITIES.XML", nullptr, "CODE", "DESCRIPTION", 120, false, true, Activities},
    {"cdsHeadElementSources", "HEAD_ELEMENT_SOURCES.XML", "DIRECT_AMOUNT_TYPES.XML", "CODE", "CODE", 50, false, false,
     HeadElementSources},
    {"cdsDirectAmountType", "DIRECT_AMOUNT_TYPES.XML", nullptr, "CODE", "DESCRIPTION", 50, false, false, DirectAmountTypes},
    {"cdsCommissionMethods", "COMMISSION_METHODS.XML", nullptr, "CODE", "DESCRIPTION", 200, false, true, CommissionMethods},
    {"cdsPayPeriodTypes", "PAY_PERIODS.XML", nullptr, "CODE", "DESCRIPTION", 200, false, false, PayPeriodTypes},
    {"cdsEarnDedPayOperation", "PAY_EARN_DEDUCT_OPERATIONS.XML", nullptr, "CODE", "DESCRIPTION", 200, true, false,
     EarnDedOperations},
    {"cdsSalaryHeadTypes", "SALARY_HEAD_TYPES.xml", nullptr, "CODE", "CODE", 50, true, false, SalaryHeadTypes},
    {"cdsEarnDedPayCalcUsing", "PAY_EARN_DEDUCT_CALC_USING.XML", nullptr, "CODE", "DESCRIPTION", 200, true, false, CalcUsing},
    {"cdsHeadObtainingMethods", "SALARY_HEAD_OBTAIN_METHODS.XML", nullptr, "CODE", "DESCRIPTION", 50, true, false,
     ObtainMethods},
    {"cdsLeavePeriods", "LEAVE_PERIODS.XML", nullptr, "LEAVE_PERIOD", "LEAVE_PERIOD", 50, false, false, LeavePeriods},
    {"cdsLeaveTreatment", "LEAVE_TO_NXT_YEAR.XML", nullptr, "CODE", "DESCRIPTION", 50, false, false, LeaveTreatment},
    {"cdsAbsenceEffect", "LEAVE_ABSENCE_EFFECT.XML", nullptr, "CODE", "DESCRIPTION", 50, false, false, AbsenceEffect},
    {"cdsEmployMentTypes", "EMPLOYMENT_TYPES.XML", nullptr, "CODE", "DESCRIPTION", 50, false, false, EmploymentTypes},
};

// Leaves out indexes 3 and 6, the two English-only lists. A new list that Arabic needs must be
// added here as well, or its dataset is not loaded in that language. The first two places matter
// beyond order: they are the lists a new program version rebuilds, here cdsTimeExtendedTypes and
// cdsEmpPayMethods.
const PayrollList* const ArabicOrder[] = {&Lists[2],  &Lists[0],  &Lists[1],  &Lists[4],  &Lists[5],
                                          &Lists[7],  &Lists[8],  &Lists[9],  &Lists[10], &Lists[11],
                                          &Lists[12], &Lists[13], &Lists[14], &Lists[15]};

// Reads and writes may use different spellings of the file: the read path is whatever
// FindFileAnyCase finds in the folder, while the path given for the list's own file has the exact
// name from PayrollListFileName. The rows passed in the lambda are those for the interface
// language.
void loadList(ClientDataSet& dataSet, const PayrollList& list, const QString& folder, bool arabic, bool rewrite)
{
    const QString name = PayrollListFileName(list, arabic);
    const QString file = QString::fromLatin1(list.file);
    // The detail line is skipped when there is no data module. Its text is the status name if the
    // list has one, the name with its language prefix for the employment types, and the bare file
    // name for the rest.
    if (dmMis)
        dmMis->ShowStartupDetailStatus(TranslateMessageText(QStringLiteral("Loading: ")) +
                                           (list.statusName                                   ? QString::fromLatin1(list.statusName)
                                            : file == QLatin1String("EMPLOYMENT_TYPES.XML") ? name
                                                                                              : file),
                                       2);
    // A new program version brings its own first lists: they are built
    // as if their files could not be read.
    const ListFileOptions options{rewrite ? QString() : FindFileAnyCase(folder, name),
                                  list.packed ? DataFormat::Binary : DataFormat::Xml};
    LoadOrBuildList(dataSet, QDir(folder).filePath(name), [&](ClientDataSet& ds) {
        AppendBilingualRows(ds, list.rows, arabic);
        // Lists without keys have no SHORT_KEY field, as DefinePayrollList adds it only where keys
        // exist, so the loop below must not run for them.
        if (list.shortKeys.empty())
            return;
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            // Record numbers start at 1 and the key table at 0: record 1, "Not set", takes key 0,
            // "-". This holds only while the records stand in the order of the built-in rows.
            F(ds, "SHORT_KEY").setAsString(QString::fromLatin1(list.shortKeys[std::size_t(ds.recNo() - 1)]));
            ds.post();
        }
    }, options);
    // Sorted by code or by description as the list asks. The cursor is moved after this, because
    // the new order can change which record comes first.
    dataSet.setIndexFieldNames(QString::fromLatin1(list.indexField));
    dataSet.first();
}
}

std::span<const PayrollList> PayrollLists()
{
    return Lists;
}

std::span<const PayrollList* const> ArabicPayrollLists()
{
    return ArabicOrder;
}

// The name must match exactly, letter case included, as in "cdsEmployMentTypes". An unknown name
// throws, so callers need no check of the result, and the reference stays valid because it points
// into the static table.
const PayrollList& PayrollListOf(const char* dataSet)
{
    for (const PayrollList& list : Lists) {
        if (qstrcmp(list.dataSet, dataSet) == 0)
            return list;
    }
    throw AppError(QStringLiteral("No payroll list %1").arg(QString::fromLatin1(dataSet)));
}

// Only the file part needs the capitals: "SALARY_HEAD_TYPES.xml" becomes
// "ENG_SALARY_HEAD_TYPES.XML" in English. Finding and writing a file both start from this name,
// which keeps them on the same file.
QString PayrollListFileName(const PayrollList& list, bool arabic)
{
    return LanguagePrefix(arabic) + QString::fromLatin1(list.file).toUpper();
}

// Clears the old definitions first, so a repeated call does not add the fields twice. The dataset
// is created once from the definitions and left closed, with its data to come from
// LoadPayrollLists. The description size has to hold the longest text of either language.
void DefinePayrollList(ClientDataSet& dataSet, const PayrollList& list)
{
    dataSet.fieldDefs().clear();
    dataSet.fieldDefs().add(QString::fromLatin1(list.codeField), FieldType::SmallInt);
    dataSet.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, list.descriptionSize);
    if (!list.shortKeys.empty())
        dataSet.fieldDefs().add(QStringLiteral("SHORT_KEY"), FieldType::String, 1);
    dataSet.createDataSet();
    dataSet.close();
}

// With newVersion an English interface rebuilds cdsEmpPayMethods only and reads the other files as
// usual. Each dataset must already exist under the owner with the object name given in Lists.
void LoadPayrollLists(QObject& owner, const QString& dataFolder, bool arabic, bool newVersion)
{
    PostStartupStatus(TranslateMessageText(QStringLiteral("Lookup: ")));
    // A missing dataset is an error and not skipped, because a list left out would only show later
    // as empty lookups.
    const auto dataSetOf = [&](const PayrollList& list) -> ClientDataSet& {
        auto* dataSet = owner.findChild<ClientDataSet*>(QString::fromLatin1(list.dataSet));
        if (!dataSet)
            throw AppError(QStringLiteral("No payroll list %1").arg(QString::fromLatin1(list.dataSet)));
        return *dataSet;
    };
    // Done before the loading, so rows left from an earlier English load do not stay in lists that
    // Arabic leaves out. A closed dataset is created first, since it has to be open to be emptied,
    // and it stays open without rows.
    if (arabic) {
        for (const PayrollList& list : Lists) {
            if (list.englishOnly) {
                ClientDataSet& dataSet = dataSetOf(list);
                if (!dataSet.active())
                    dataSet.createDataSet();
                dataSet.emptyDataSet();
            }
        }
    }
    // Counts the lists in loading order, whichever order that is. In Arabic with newVersion,
    // places 0 and 1 are rebuilt and place 2, cdsTimeTypes, is read from its file.
    int place = 0;
    const auto each = [&](const PayrollList& list) {
        const bool rewrite = newVersion && place < (arabic ? 2 : 1);
        ++place;
        loadList(dataSetOf(list), list, dataFolder, arabic, rewrite);
    };
    if (arabic) {
        for (const PayrollList* list : ArabicOrder)
            each(*list);
    } else {
        for (const PayrollList& list : Lists)
            each(list);
    }
}
