/*
 * Works out what an invoice still owes from one signed column list for customers and one for
 * vendors. The same list yields the SQL text, the dataset filter text and the Money sums, so a
 * column added to it reaches all three and they stay in step. The ageing helpers at the end stand
 * apart and place an amount by its age in days.
 */
#include "sales/OwedAmounts.h"

#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDmShared.h"

#include <QStringList>
#include <span>

namespace {
struct Term {
    const char* column;
    int sign;
};

constexpr Term CustomerTerms[] = {{"AMOUNT", 1},   {"TAX1", 1},     {"TAX2", 1},
                                  {"PAYMENT", -1}, {"DISCOUNT", -1}, {"ONTIME_PAY_DISCOUNT", -1},
                                  {"WRITE_OFF", -1}};
constexpr Term VendorTerms[] = {
    {"AMOUNT", 1}, {"TOTAL_TAX", 1}, {"PAYMENT", -1}, {"DISCOUNT", -1}, {"PUR_RET_AMOUNT", -1}};

// The first term is written without its sign, so each list has to begin with a positive column.
// wrap holds the %1 that takes the column name.
QString expression(std::span<const Term> terms, const QString& wrap)
{
    QString text;
    for (const Term& term : terms) {
        if (!text.isEmpty())
            text += term.sign > 0 ? QStringLiteral(" + ") : QStringLiteral(" - ");
        text += wrap.arg(QString::fromLatin1(term.column));
    }
    return text;
}

// With alias "I" the customer text begins "(COALESCE(I.AMOUNT, 0) + COALESCE(I.TAX1, 0)"; a null
// column counts as zero, and the outer brackets let callers compare the whole sum.
QString sql(std::span<const Term> terms, const QString& alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    return u'(' + expression(terms, QStringLiteral("COALESCE(") + prefix + QStringLiteral("%1, 0)")) + u')';
}

OwedAmount::InvoiceAmounts amounts(std::span<const Term> terms, const ClientDataSet& invoice)
{
    OwedAmount::InvoiceAmounts sums;
    for (const Term& term : terms) {
        const Money value = F(invoice, term.column).asMoney();
        if (term.sign > 0)
            sums.Total += value;
        else
            sums.Owed -= value;
    }
    // Until here Owed holds only the deductions: 100 and 5 of tax with 40 paid give Total 105 and
    // Owed -40, then 65.
    sums.Owed += sums.Total;
    return sums;
}
}

QString OwedAmount::CustomerInvoiceSql(const QString& alias)
{
    return sql(CustomerTerms, alias);
}

QString OwedAmount::VendorInvoiceSql(const QString& alias)
{
    return sql(VendorTerms, alias);
}

QString OwedAmount::CustomerInvoiceFilter()
{
    return u'(' + expression(CustomerTerms, QStringLiteral("%1")) + u')';
}

QString OwedAmount::VendorInvoiceFilter()
{
    return u'(' + expression(VendorTerms, QStringLiteral("%1")) + u')';
}

QString OwedAmount::OutstandingCustomerFilter()
{
    return u'(' + CustomerInvoiceFilter() + QStringLiteral(" > 0.09)");
}

QString OwedAmount::OutstandingVendorFilter()
{
    return u'(' + VendorInvoiceFilter() + QStringLiteral(" > 0.09)");
}

Money OwedAmount::CustomerInvoice(const ClientDataSet& invoice)
{
    return amounts(CustomerTerms, invoice).Owed;
}

Money OwedAmount::VendorInvoice(const ClientDataSet& invoice)
{
    return amounts(VendorTerms, invoice).Owed;
}

OwedAmount::InvoiceAmounts OwedAmount::CustomerInvoiceAmounts(const ClientDataSet& invoice)
{
    return amounts(CustomerTerms, invoice);
}

OwedAmount::InvoiceAmounts OwedAmount::VendorInvoiceAmounts(const ClientDataSet& invoice)
{
    return amounts(VendorTerms, invoice);
}

// The whole amount goes into one bucket: day 30 is still Current, 31 to 60 Over30, 61 to 90
// Over60, and 91 onwards Over90. A negative age, from a future date, is Current.
AgeBuckets AgeAmount(Money amount, int ageInDays)
{
    AgeBuckets buckets;
    if (ageInDays > 90)
        buckets.Over90 = amount;
    else if (ageInDays > 60)
        buckets.Over60 = amount;
    else if (ageInDays <= 30)
        buckets.Current = amount;
    else
        buckets.Over30 = amount;
    return buckets;
}

int AgeInDays(const QDate& date, const QDate& today)
{
    // An invalid date counts as age 0, which AgeAmount places in Current.
    return date.isValid() ? int(date.daysTo(today)) : 0;
}
