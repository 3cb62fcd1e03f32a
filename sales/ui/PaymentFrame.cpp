/*
 * Builds the customer payment list over dmSales->cdsPayments, sets up its columns and sort
 * indexes, and binds the print entries of the File menu and the "Not posted" entry of the View
 * menu. The constructor does the whole setup. After that a click on View entry 1 flips
 * m_notPosted, and that flag drives both the dataset's filter and the entry's check mark. The
 * destructor hands the entry back unchecked and no longer checkable.
 */
#include "sales/ui/PaymentFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"

#include <QAction>

namespace {
constexpr int PaymentDetailCommand = 48;
const QString NotPostedCondition = QStringLiteral("POSTED = 0");
}

TfrPayments::TfrPayments(QWidget* owner) : TDocListFrame(*dmSales->cdsPayments, PaymentDetailCommand, owner)
{
    setObjectName(QStringLiteral("frPayments"));
    // The method's name, not its code.
    if (!dmReport->cdsPaymentMethods->active())
        dmReport->cdsPaymentMethods->open();
    // Field and title pairs; a null title is passed on to addColumn as it is.
    const std::pair<const char*, const char*> columns[] = {
        {"PAYMENT_ID", "Payment no"},   {"ENTRY_DATE", nullptr},      {"CUSTOMER_ID", nullptr},        {"Customer", nullptr},
        {"AMOUNT", nullptr},            {"DISCOUNT_AMOUNT", "Discount"}, {"WRITE_OFF_AMOUNT", "Write off"}, {"Method", "Payment method"},
        {"CHECK_NO", nullptr},          {"Bank", nullptr},            {"PeriodName", "Period"},         {"Posted_Status", "Posted"},
        {"Reconciled_Status", "Reconciled"}, {"Creator", nullptr},    {"Editor", "Last editor"},        {"Branch", nullptr}};
    for (const auto& [field, title] : columns)
        addColumn(field, title);
    SortBy = {{QStringLiteral("PAYMENT_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("Customer"), QStringLiteral("@CUSTOMER_ID")},
              {QStringLiteral("CHECK_NO"), QStringLiteral("@CHECK_NO")}};
    ItemsDataSet = dmSales->cdsPayItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(5), ViewEntry(1)};
    bindEntry(FileEntry(4), QStringLiteral("Print Customer Payment"), [] { PrintCustomerPayment(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Payment List"), PrintList(ReceivableFamily, "Customer Payment List"));
    showEntries({FileEntry(6), ViewEntry(2), ViewEntry(3), ViewEntry(4)}, false);
    if (QAction* entry = ViewEntry(1)) {
        entry->setCheckable(true);
        entry->setChecked(false);
        bindEntry(entry, QStringLiteral("Not posted"), [this] { actViewNonePostedCustPaymentExecute(); });
    }
    ShowPostedBox();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrPayments::~TfrPayments()
{
    // The mark was set for this list, so it must not stay on the entry once the list is gone.
    if (QAction* entry = ViewEntry(1)) {
        entry->setChecked(false);
        entry->setCheckable(false);
    }
}

void TfrPayments::actViewNonePostedCustPaymentExecute()
{
    // The flag is flipped first, so the last argument below is the state before the click: the
    // first click sets m_notPosted to true and passes false.
    m_notPosted = !m_notPosted;
    ReceivableLists::ToggleListFilter(DataSet(), NotPostedCondition, !m_notPosted);
    if (QAction* entry = ViewEntry(1))
        entry->setChecked(m_notPosted);
}
