// The ledger and transaction-class code tables: the LEDGER_ID and
// SUB_LEDGER codes that postings write, with their texts in both
// languages. A class code is its ledger times 100 plus a number, except the
// point-of-sale classes (ledger 10), 1001 to 1004.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"

namespace {
// Holds the fixed ledger and transaction-class codes with their texts, and fills the two in-memory
// tables from them. BuildCodeTables copies the texts in the language set at that moment, while
// TransClassText reads the arrays directly and follows ArabicMode on each call. After a change of
// language the tables therefore keep the old texts until BuildCodeTables runs again. The class
// table is linked to the ledger table as its detail, and that link is taken off while the rows go
// in.
struct CodeText {
    int code;
    // For a class, the ledger it belongs to and the value the detail link matches on. In Ledgers
    // it repeats the code and is not inserted.
    int ledger;
    const char* english;
    const char* arabic;
};

// In the order they are inserted.
const CodeText Ledgers[] = {
    {0, 0, "All application", "جميع التطبيقات"},
    {1, 1, "GENERAL LEDGER", "الأستاد العام"},
    {2, 2, "ACCOUNT PAYABLE", "الذمم الدائنة"},
    {3, 3, "ACCOUNT RECEIVABLE", "الذمم المدينة"},
    {4, 4, "INVENTORY", "المخزون"},
    {8, 8, "PAYROLL", "الموارد البشرية"},
    {10, 10, "POINT OF SALE", "نقاط المبيعات"},
    {9, 9, "JOB COSTING", "تكلفة الأشغال"},
};

// Ledger by ledger in the order 1, 2, 3, 4, 10, 9, 8.
const CodeText Classes[] = {
    {101, 1, "General", "عام"},
    {102, 1, "Check transfer", "تحويل بالشيكات"},
    {103, 1, "Cash transfer", "تحويل نقدي"},
    {104, 1, "Electronic transfer", "تحويل الكتروني"},
    {105, 1, "Currency exchange", "تغيير عملات"},
    {106, 1, "Currency adjustment", "تعديل تحويل عملات"},
    {107, 1, "Year end closing", "إغلاق نهاية السنة"},
    {108, 1, "inter department transfer", "تحويل بين الدوائر"},
    {109, 1, "inter branch transfer", "تحويل بين الفروع"},
    {111, 1, "Value added tax submission", "تسليم ضريبة القيمة المضافة"},
    {112, 1, "Income tax (zakat) submission", "تسليم ضريبة الدخل (الزكاة)"},
    {113, 1, "Payment by credit card charges", "تعديل مصاريف الشراء بالبطاقة"},
    {201, 2, "Purchase Invoice", "فاتورة مشتريات"},
    {202, 2, "Purchase cash invoice", "فاتورة مشتريات بالنقد"},
    {203, 2, "Purchases Debit Memo", "مذكرة دين"},
    {204, 2, "Cash receipt", "سند استلام"},
    {206, 2, "Check payment", "شيك سداد"},
    {207, 2, "Bank money transfer", "تحويل نقدي عبر البنك"},
    {208, 2, "Purchase payment by credit card", "طفع مشتريات بالبطاقة"},
    {301, 3, "Account receivable sales Invoice", "فاتورة مبيعات"},
    {302, 3, "Amount write off", "تسجيل ديون معدومة"},
    {303, 3, "Sales credit Memo", "مذكرة رصيد شراء"},
    {304, 3, "Cash receipt", "سند استلام"},
    {305, 3, "Interest charges", "فوائد مبيعات بالدين"},
    {306, 3, "Customer payment deposit", "إيداع قبض اموال"},
    {307, 3, "Credit card payment", "سداد بالبطاقة الإئتمانية"},
    {308, 3, "Cash payment", "سداد بالنقد"},
    {309, 3, "Invoice paid by card", "فاتورة مسددة بالبطاقة"},
    {310, 3, "Invoice paid by card", "فاتورة مسددة بالنقد"},
    {401, 4, "General inventory", "المخزون العام"},
    {402, 4, "Inventory adjustment", "تعديل المخزون"},
    {403, 4, "Inventory movement", "نقل المخزون"},
    {1001, 10, "Cash Invoice", "فاتورة بالنقد"},
    {1002, 10, "Sales credit Memo", "مذكرة دين"},
    {1003, 10, "Float transfer", "تحويل العهدة"},
    {1004, 10, "Teller cash movement", "نقل النقدية"},
    {901, 9, "Labor cost", "تكلفة العمالة"},
    {902, 9, "Direct material cost", "تكلفة المواد المباشرة"},
    {903, 9, "Indirect material cost", "تكلفة المواد الغير المباشرة"},
    {904, 9, "Reset work in progress inventory", "تصفير مخزون مهمة تحت التنفيذ"},
    {801, 8, "Salary and earning/deductions", "الراتب زائدا الدخل و الخصميات"},
    {802, 8, "Salary check issuing process", "إصدار شيكات معاشات"},
    {803, 8, "Worked hour time sheet", "جدول توقيت الساعات المشتغلة"},
    {804, 8, "Ending salary period", "إنها فترة معاشات"},
    {805, 8, "Issuing salary check", "إصدار شيكات معاشات"},
    {806, 8, "Money advance request", "طلب مبلغ سابق الدفع"},
    {807, 8, "Work expenses reimbursement", "تعويض الموظف عن تكاليف العمل"},
    {808, 8, "Temporary assignments", "تعيين مؤقت أو رحلة عمل"},
    {809, 8, "Payroll other expenses", "تكاليف مختلفة للمعاشات"},
};

// The literals are decoded as UTF-8, so the source must stay in that encoding for the Arabic texts
// to come out right.
QString textOf(const CodeText& row, bool arabic)
{
    return QString::fromUtf8(arabic ? row.arabic : row.english);
}
}

// Searches the array and not cdsTransClasses, so it works before the tables are built and whatever
// ledger is current. An unlisted code such as 110 gives an empty text.
QString TdmMain::TransClassText(int classId)
{
    for (const CodeText& cls : Classes)
        if (cls.code == classId)
            return textOf(cls, ArabicMode);
    return {};
}

// Can be called repeatedly: each call empties both tables and fills them anew, so no rows are
// doubled.
void TdmMain::BuildCodeTables()
{
    const bool arabic = ArabicMode;
    // A detail link would hide the classes of other ledgers while they are
    // filled; it is made again at the end.
    cdsTransClasses->setMasterSource(nullptr);
    cdsTransClasses->setMasterFields(QString());
    for (ClientDataSet* table : {cdsTransLedgers, cdsTransClasses}) {
        // The data set is created only the first time; after this both tables are open and can be
        // emptied.
        if (!table->active())
            table->createDataSet();
        table->emptyDataSet();
    }
    // The values go in by position: code and text here, but code, ledger and text for the classes
    // below. The field order of the two data sets must match.
    for (const CodeText& ledger : Ledgers)
        cdsTransLedgers->appendRecord({ledger.code, textOf(ledger, arabic)});
    for (const CodeText& cls : Classes)
        cdsTransClasses->appendRecord({cls.code, cls.ledger, textOf(cls, arabic)});
    // Puts the cursor on ledger 0, "All application". No class carries ledger 0, so the linked
    // class table has no matching rows until another ledger is chosen.
    cdsTransLedgers->first();
    // Index and link use the same field: ledger 4, for instance, then selects classes 401 to 403.
    cdsTransClasses->setIndexFieldNames(QStringLiteral("LEDGER_ID"));
    cdsTransClasses->setMasterFields(QStringLiteral("LEDGER_ID"));
    // Attached last, when all rows are in and the index and link field are set.
    cdsTransClasses->setMasterSource(cdsTransLedgers);
}
