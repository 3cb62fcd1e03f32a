#include "purchasing/ui/AccPayInvDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/VendInvoiceRules.h"
#include "sales/CustInvoicePosting.h"
#include "purchasing/ui/ShortVendForm.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int VendorInvoiceListCommand = 27;
constexpr int VendorInvoiceRecordKind = 20;
}

TfrAccPayInvDetail::TfrAccPayInvDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsVendInvoice, *dmSales->cdsVendInvItems, VendorInvoiceListCommand, VendorInvoiceRecordKind,
                     owner)
{
    setObjectName(QStringLiteral("frAccPayInvDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        auto* box = new DBEdit(pnlMain);
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(MasterDs);
        box->setDataField(QString::fromLatin1(field));
        box->setReadOnly(readOnly);
        return box;
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        auto* box = new DBLookupComboBox(pnlMain);
        box->setObjectName(QString::fromLatin1(name));
        if (list)
            box->setListSource(new DataSource(list, box));
        box->setKeyField(QString::fromLatin1(key));
        box->setListField(QString::fromLatin1(shown));
        box->setDataSource(MasterDs);
        box->setDataField(QString::fromLatin1(field));
        return box;
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    DBEdit14 = edit("DBEdit14", "INVOICE_ID", true);
    cbCash = new DBCheckBox(pnlMain);
    cbCash->setObjectName(QStringLiteral("cbCash"));
    cbCash->setText(QStringLiteral("Cash"));
    cbCash->setDataSource(MasterDs);
    cbCash->setDataField(QStringLiteral("CASH"));
    dbluCashPaymentMethod =
        lookup("dbluCashPaymentMethod", "PAYMENT_METHOD", dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    dbluVendor = lookup("dbluVendor", "VENDOR_ID", dmSales->cdsVendors, "VENDOR_ID", "NAME");
    BitBtn2 = new QPushButton(QStringLiteral("New"), pnlMain);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    dblOrderNo = lookup("dblOrderNo", "ORDER_ID", dmReport->cdsPurOrdLu, "ORDER_ID", "ORDER_ID");
    dblOrderNo->setEnabled(false);
    edDescrip = edit("edDescrip", "DESCRIPTION");
    dbedDiscount = edit("dbedDiscount", "DISCOUNT");

    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Invoice id"), DBEdit14);
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(dbluVendor, 1);
    vendorRow->addWidget(BitBtn2);
    left->addRow(label("Vendor"), vendorRow);
    left->addRow(label("Purchase order"), dblOrderNo);
    left->addRow(QString(), cbCash);
    left->addRow(label("Cash method"), dbluCashPaymentMethod);
    middle->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    middle->addRow(label("Year"),
                   lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo"));
    middle->addRow(label("Period"), lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "END_DATE"));
    middle->addRow(label("Reference"), edit("DBEdit1", "INTERNAL_REF"));
    middle->addRow(label("Due date"), edit("DBDateTimePicker2", "DUE_DATE"));
    middle->addRow(label("Description"), edDescrip);
    middle->addRow(lblDep, dbluDep);
    middle->addRow(lblDiv, dbluDiv);
    right->addRow(label("Amount"), edit("DBEdit4", "AMOUNT", true));
    right->addRow(label("Tax total"), edit("DBEdit5", "TOTAL_TAX", true));
    right->addRow(label("Payment"), edit("DBEdit2", "PAYMENT", true));
    right->addRow(label("Discount"), dbedDiscount);
    right->addRow(label("Amount due"), edit("edDue", "Balance", true));
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("ACCOUNT_ID")).setTitle(QStringLiteral("Account"));
    columns.add(QStringLiteral("Account")).setTitle(QStringLiteral("Name"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("AMOUNT"));

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluVendorClick(); }); });
    FinishConstruction();
}

bool TfrAccPayInvDetail::DecideEditingIsAllowed()
{
    return VendInvoiceRules::EditingIsAllowed(Header());
}

void TfrAccPayInvDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    const bool hasItems = Items().active() && !Items().isEmpty();
    dbluVendor->setEnabled(!hasItems);
    BitBtn2->setEnabled(!hasItems && EditingIsAllowed);
    const bool cash = Header().active() && !Header().isEmpty() && F(Header(), "CASH").asInteger() == 1;
    dbluCashPaymentMethod->setVisible(cash);
    dbedDiscount->setReadOnly(!cash);
    cbCash->setEnabled(!hasItems);
}

void TfrAccPayInvDetail::CompleteDocumentFields()
{
    VendInvoiceRules::CompletePayment(Header());
}

void TfrAccPayInvDetail::RecalculateTotals()
{
    VendInvoiceRules::RecalculateAmount(Header(), Items());
}

bool TfrAccPayInvDetail::HeaderCompleteForItems()
{
    if (!F(Header(), "VENDOR_ID").isNull())
        return true;
    ShowTranslatedMessage(QStringLiteral("The Vendor number has to be selected before adding items"));
    dbluVendor->setFocus();
    return false;
}

void TfrAccPayInvDetail::btnPostClick()
{
    TInvoicePostOutcome outcome = TInvoicePostOutcome::Refused;
    try {
        outcome = PostVendorInvoice();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        SetBtns();
        return;
    }
    SetBtns();
    if (outcome == TInvoicePostOutcome::Posted)
        btnBackClick(false);
}

void TfrAccPayInvDetail::dbluVendorClick(bool withCurrency)
{
    ClientDataSet& header = Header();
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (F(header, "VENDOR_ID").isNull())
        return;
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), F(header, "VENDOR_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
    if (header.state() == DataSetState::Browse)
        header.edit();
    const QDate entry = F(header, "ENTRY_DATE").asDate();
    if (entry.isValid()) {
        F(header, "DUE_DATE").setAsDate(entry.addDays(F(vendors, "DUE_DAYS").asInteger()));
        F(header, "DISCOUNT_D").setAsDate(entry.addDays(F(vendors, "DISCOUNT_DAYS").asInteger()));
    }
    const QVariant currency = F(vendors, "CURRENCY_ID").value();
    if (withCurrency && currency.toInt() > 0 && dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), currency))
        F(header, "CURRENCY_ID").setValue(currency);
    dblOrderNo->setEnabled(Items().isEmpty());
}

void TfrAccPayInvDetail::BitBtn2Click(const QString& mobile)
{
    QString number = mobile;
    if (number.isEmpty())
        number = Dialogs::instance()
                     .inputText(TranslateMessageText(QStringLiteral("Input vendor phone")),
                                TranslateMessageText(QStringLiteral("Enter vendor phone: ")), QString())
                     .trimmed();
    if (number.isEmpty())
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.locate(QStringLiteral("MOBILE"), number)) {
        if (!PartyRules::PartyCreationIsAllowed()) {
            ShowTranslatedMessage(QStringLiteral("You are not allowed to add vendors"));
            return;
        }
        vendors.setReadOnly(false);
        vendors.append();
        const QVariant key = F(vendors, "VENDOR_ID").value();
        F(vendors, "MOBILE").setAsString(number);
        F(vendors, "CURRENCY_ID").setValue(CompanyCurrencyId());
        TfmShortVend form(this);
        SalesUi::ExecModal(form);
        // Cancelled, or not saved: the invoice keeps its vendor.
        if (SalesUi::Pending(vendors) || !vendors.locate(QStringLiteral("VENDOR_ID"), key))
            return;
    }
    ClientDataSet& header = Header();
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "VENDOR_ID").setValue(F(vendors, "VENDOR_ID").value());
    dbluVendorClick(true);
}
