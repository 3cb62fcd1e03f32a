/*
 * Builds the vendor record's pages on top of the shared party frame and adds the vendor import.
 * The constructor hands the base class a description of the vendor data, builds the pages in turn,
 * then the buttons, and closes with FinishConstruction. Input boxes are bound to DataSource1, so
 * edits go to the current row rather than through copies held here. Lookup boxes with a "..."
 * button are paired with it in openSetUpOf, which sends either of the two to the same set-up list.
 * The import first settles pending edits, then checks the user's right to add vendors, and only
 * then touches a file.
 */
#include "purchasing/ui/VendorDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/VendorImport.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr int VendorListCommand = 17;

// The values are matched to the members of Party by position, so a change in that struct's order
// has to be repeated here. The call is evaluated before the base constructor runs, which means
// dmSales must already exist when a vendor frame is created.
TPartyDetailFrame::Party vendorParty()
{
    return {dmSales->cdsVendors, dmSales->cdsContByVend, dmReport ? dmReport->cdsVendLu : nullptr, "VENDOR_ID",
            VendorListCommand, "Vendor Name: ", "VENDOR: ", " Contact detail info", "Print Vendor List"};
}
}

// The page builders assign the box and button members that openSetUpOf later compares against.
// btnImport has to be created before buildButtons, because that call takes the pointer, and
// FinishConstruction comes last, when all pages and buttons exist.
TfrVendorDetail::TfrVendorDetail(QWidget* owner) : TPartyDetailFrame(owner, vendorParty())
{
    setObjectName(QStringLiteral("frVendorDetail"));
    buildMainPage();
    buildAccountingPage();
    // Each pair is a field of the contacts dataset and its column title; a null title leaves the
    // caption to buildContactsPage.
    buildContactsPage({{"CONTACT_ID", "ID"}, {"FullName", "Name"}, {"JOB_TITLE", nullptr}, {"DEPARTMENT", nullptr},
                       {"PHONE", nullptr}, {"MOBILE", nullptr}, {"FAX", nullptr}});
    buildNotesPage();
    btnImport = namedButton(this, "btnImport", "&Import");
    buildButtons({btnImport});
    // The lambda discards the bool that clicked carries and calls the import without a file name,
    // which is what leads to the file picker.
    connect(btnImport, &QPushButton::clicked, this, [this] { runFormAction([this] { btnImportClick(); }); });
    FinishConstruction();
}

void TfrVendorDetail::buildMainPage()
{
    QFormLayout* left;
    QFormLayout* right;
    // addFormPage takes both layout pointers by reference and sets them; they hold no valid value
    // before this call, so no row can be added earlier.
    tsMain = addFormPage("tsMain", "Main Page", left, right);
    addKeyNameAndAddress(left, tsMain, "VENDOR_ID", "Vendor No");
    right->addRow(label(tsMain, "Main Contact"), SalesUi::FieldEdit(tsMain, DataSource1, "MAIN_CONTACT"));
    BitBtn4 = namedButton(tsMain, "BitBtn4", "...");
    // The row keeps the title's CODE in TITLE while the box shows its DESCRIPTION; the type, field
    // and contact method boxes on the accounting page work the same way.
    dbluTitle = SalesUi::FieldLookup(tsMain, DataSource1, "TITLE", dmReport->cdsTitles, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Title"), withButton(tsMain, dbluTitle, BitBtn4));
    right->addRow(label(tsMain, "Job Title"), SalesUi::FieldEdit(tsMain, DataSource1, "CONTACT_JOB_TITLE"));
    right->addRow(label(tsMain, "Web Page"), SalesUi::FieldEdit(tsMain, DataSource1, "WEB_PAGE"));
    right->addRow(label(tsMain, "EMail"), SalesUi::FieldEdit(tsMain, DataSource1, "EMAIL"));
    right->addRow(QString(), SalesUi::FieldCheck(tsMain, DataSource1, "SUSPENDED", "Suspended"));
    right->addRow(QString(), SalesUi::FieldCheck(tsMain, DataSource1, "FEMALE", "Female"));
    right->addRow(QString(), SalesUi::FieldCheck(tsMain, DataSource1, "IMPORT_TAX", "Import tax"));
}

// Places the set-up lookups and the credit limit in the left column and the payment terms in the
// right one. Each "..." button is created before the row that joins it to its box.
void TfrVendorDetail::buildAccountingPage()
{
    QFormLayout* left;
    QFormLayout* right;
    tsAccounting = addFormPage("tsAccounting", "Accounting", left, right);
    left->addRow(label(tsAccounting, "Credit Limit"), SalesUi::FieldEdit(tsAccounting, DataSource1, "CREDIT_LIMIT"));
    BitBtn2 = namedButton(tsAccounting, "BitBtn2", "...");
    dbluType = SalesUi::FieldLookup(tsAccounting, DataSource1, "VENDOR_KIND", dmReport->cdsVendTypes, "CODE", "DESCRIPTION");
    left->addRow(label(tsAccounting, "Vendor Type"), withButton(tsAccounting, dbluType, BitBtn2));
    BitBtn3 = namedButton(tsAccounting, "BitBtn3", "...");
    dbluField = SalesUi::FieldLookup(tsAccounting, DataSource1, "VENDOR_FIELD", dmReport->cdsVendFields, "CODE", "DESCRIPTION");
    left->addRow(label(tsAccounting, "Vendor Field"), withButton(tsAccounting, dbluField, BitBtn3));
    BitBtn1 = namedButton(tsAccounting, "BitBtn1", "...");
    // Unlike the code lists, the currency is keyed by CURRENCY_ID on both sides. Neither this box
    // nor BitBtn1 is tested in openSetUpOf below, so both fall through to the party frame's
    // handling.
    dbluCurrency =
        SalesUi::FieldLookup(tsAccounting, DataSource1, "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    left->addRow(label(tsAccounting, "Vendor Currency"), withButton(tsAccounting, dbluCurrency, BitBtn1));
    left->addRow(label(tsAccounting, "Contact Method"), SalesUi::FieldLookup(tsAccounting, DataSource1, "CONTACT_METHOD",
                                                                             dmReport->cdsContMethods, "CODE", "DESCRIPTION"));
    right->addRow(label(tsAccounting, "Discount"), SalesUi::FieldEdit(tsAccounting, DataSource1, "DISCOUNT"));
    right->addRow(label(tsAccounting, "Days for Discount"), SalesUi::FieldEdit(tsAccounting, DataSource1, "DISCOUNT_DAYS"));
    right->addRow(label(tsAccounting, "Net Days"), SalesUi::FieldEdit(tsAccounting, DataSource1, "NET_DAYS"));
    right->addRow(label(tsAccounting, "Days to due date"), SalesUi::FieldEdit(tsAccounting, DataSource1, "DUE_DAYS"));
    right->addRow(label(tsAccounting, "Business No"), SalesUi::FieldEdit(tsAccounting, DataSource1, "BUSINUSS_ID"));
}

// Accepts either the lookup box or the button beside it, so both ways of asking open the same
// list. True means the request was handled here; for other objects the base class decides and its
// answer is returned. A new lookup with a set-up list needs its own branch before the final else.
bool TfrVendorDetail::openSetUpOf(QObject* box)
{
    if (box == dbluType || box == BitBtn2)
        BitBtn2Click();
    else if (box == dbluField || box == BitBtn3)
        BitBtn3Click();
    else if (box == dbluTitle || box == BitBtn4)
        BitBtn4Click();
    else
        return TPartyDetailFrame::openSetUpOf(box);
    return true;
}

void TfrVendorDetail::BitBtn2Click()
{
    showSetUpList(3, QStringLiteral("Add/Edit Vendor Type Form"));
    // Rereads the types after the set-up list so that changes made there can show in the type box.
    // A closed dataset is left alone, as there are no loaded rows to bring up to date.
    if (dmReport->cdsVendTypes->active())
        dmReport->cdsVendTypes->refresh();
}

void TfrVendorDetail::BitBtn3Click()
{
    showSetUpList(2, QStringLiteral("Add/Edit Vendor Field Form"));
}

void TfrVendorDetail::BitBtn4Click()
{
    showSetUpList(6, QStringLiteral("Add/Edit Personal Titles"));
}

// Runs in a fixed order: settle edits, check the right, find the file, import, report, refresh the
// buttons. An early return at one of the first three steps leaves the vendor data unimported and
// skips the report and SetBtns.
void TfrVendorDetail::btnImportClick(const QString& fileName)
{
    // An enabled Update button serves as the sign of unsaved changes. The two callbacks let the
    // helper save or cancel them, and a false result ends the import before anything is read.
    if (!SalesUi::SettleChangesBeforeImport(btnUpdate->isEnabled(), parties(), [this] { btnUpdateClick(false); },
                                            [this] { btnCancelClick(false); }))
        return;
    // The right is checked after the edits are settled, so a user who is refused here may already
    // have saved or dropped pending changes.
    if (!PartyRules::PartyCreationIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("You are not allowed to add vendors"));
        return;
    }
    QString file = fileName;
    if (file.isEmpty())
        file = SalesUi::PickDataPacketFile("Import vendors");
    // Still empty after the picker means no file was chosen, and the import ends without a
    // message.
    if (file.isEmpty())
        return;
    const VendorImport::Result result = VendorImport::ImportVendors(file);
    // The count is appended after translation so that the translated text stays a fixed phrase.
    // With 12 taken and 3 rejected the message has three lines: the count of 12, the error text
    // and the name of the rejected file, shown as a warning. With none rejected it is the first
    // line alone, shown as information.
    QString text = TranslateMessageText(QStringLiteral("Vendors imported: ")) + QString::number(result.taken);
    if (result.rejected > 0)
        text += QLatin1Char('\n') + TranslateMessageText(QStringLiteral("Error occurred while importing. None saved data are kept for later processing"))
                + QLatin1Char('\n') + result.rejectedFile;
    Dialogs::instance().showMessage(result.rejected > 0 ? DialogKind::Warning : DialogKind::Information, {}, text);
    SetBtns();
}
