/*
 * Shows the part list and the actions on it, working on dmMain->cdsInvParts through the base list
 * frame. The constructor builds the columns and buttons, then the hidden bulk panel, then ties the
 * frame to the menu entries and check boxes of the main window, which the destructor hands back.
 * New and Edit prepare the dataset and send the part detail command. The three view flags go
 * together to PartList::SetViews, and the bulk panel collects a TBulkAssignment that PartList
 * carries out and applies.
 */
#include "inventory/ui/InvPartsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/PartList.h"
#include "inventory/PartRecord.h"
#include "inventory/ui/AddBarCodeInfoForm.h"
#include "inventory/ui/AssociatePartToVendForm.h"
#include "inventory/ui/DepDivAccountsForm.h"
#include "inventory/ui/InventDrawingsForm.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "reports/PartPrint.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int PartDetailCommand = 4;
// Heights of the bulk panel in pixels. btnSetAccountsClick takes a height of 50 or less as closed,
// so the first must stay at or below 50 and the second above it.
constexpr int ClosedBulkPanel = 40;
constexpr int OpenBulkPanel = 140;

// An empty list gives 0, which the callers take as "no part" and do nothing.
qint64 currentPart(const ClientDataSet& parts)
{
    return parts.isEmpty() ? 0 : parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt();
}

// A failure of New or Edit: told, then "Do you want to cancel the
// updates?" (Yes drops the list's pending changes).
void askToCancel(ClientDataSet& parts, const AppError& error)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    // After No the pending changes stay in the list, so the user can go back and correct them.
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
        SalesUi::DropChanges(parts);
}
}

TfrInvParts::TfrInvParts(QWidget* owner) : TDocListFrame(*dmMain->cdsInvParts, PartDetailCommand, owner)
{
    setObjectName(QStringLiteral("frInvParts"));
    ClientDataSet& parts = DataSet();
    parts.opened();
    dmReport->cdsVendLu->opened();
    parts.setReadOnly(false);
    addColumn("PART_ID");
    addColumn("DESCRIPTION");
    addColumn("PART_BAR_CODE", "Bar Code");
    addColumn("LIST_PRICE", nullptr, true);
    addColumn("DISCOUNT", "Discount %", true);
    addColumn("Vendor");
    addColumn("LOW_LIMIT", "Low limit", true);
    // Ticked or not, as on the part's own page.
    addColumn("BACK_ORDERABLE", "Back Orderable").setCheckBox(true);
    // Three of the columns have an entry here, each tied to a name that begins with @.
    SortBy = {{QStringLiteral("PART_ID"), QStringLiteral("@PART_ID")},
              {QStringLiteral("DESCRIPTION"), QStringLiteral("@DESCRIPTION")},
              {QStringLiteral("PART_BAR_CODE"), QStringLiteral("@PART_BAR_CODE")}};
    DBGrid1->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    ClearFilterWhenFreed = true;
    // The part's own buttons on a second row under the list's.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* second = new QHBoxLayout(Panel2);
    second->setContentsMargins(0, 0, 0, 0);
    // The cast is unchecked: it relies on the base frame having a QVBoxLayout, and buildBulkPanel
    // does the same. A base with another kind of layout would break both.
    static_cast<QVBoxLayout*>(layout())->addWidget(Panel2);
    const auto rowButton = [this, second](const char* name, const char* caption) {
        QPushButton* b = namedButton(Panel2, name, caption);
        second->addWidget(b);
        return b;
    };
    btnPrint = rowButton("btnPrint", "Print");
    btnPurchaseCost = rowButton("btnPurchaseCost", "Purchase cost");
    btnQuantity = rowButton("btnQuantity", "Quantity");
    btnSetAccounts = rowButton("btnSetAccounts", "Set part accounts for a group of parts");
    btnImport = rowButton("btnImport", "Import");
    btnAdvance = rowButton("btnAdvance", "Advance");
    btnAdvance->setEnabled(false);
    second->addStretch();
    btnNewPartVendor = addButton("btnNewPartVendor", "&New part vendor");
    btnDuplicate = addButton("btnDuplicate", "Duplicate part");
    btnSetMaker = addButton("btnSetMaker", "Set Maker");
    btnFinancials = addButton("btnFinancials", "Manage part financial accounts");
    // These four buttons are wired but not shown; bindWorkBook offers the same four actions as
    // entries of the main window.
    for (QPushButton* hidden : {btnNewPartVendor, btnDuplicate, btnSetMaker, btnFinancials})
        hidden->hide();
    const std::pair<QPushButton*, void (TfrInvParts::*)()> clicks[] = {
        {btnPrint, &TfrInvParts::btnPrintClick},
        {btnPurchaseCost, &TfrInvParts::btnPurchaseCostClick},
        {btnQuantity, &TfrInvParts::btnQuantityClick},
        {btnSetAccounts, &TfrInvParts::btnSetAccountsClick},
        {btnImport, &TfrInvParts::btnImportClick},
        {btnDuplicate, &TfrInvParts::DuplicatePartClick},
        {btnSetMaker, &TfrInvParts::SetPartMakerClick},
        {btnFinancials, &TfrInvParts::AdminPartFinancialsClick}};
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    // AssociatePartsWithVendors is a free function, so it can't stand in the table of member
    // functions above.
    connect(btnNewPartVendor, &QPushButton::clicked, this, [this] { runFormAction([] { AssociatePartsWithVendors(); }); });
    // buildBulkPanel enables or disables btnSetAccounts, so it runs after the button is made. The
    // language switch follows once the widgets of the frame exist.
    buildBulkPanel();
    bindWorkBook();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// The entries and check boxes belong to the main window and stay when the frame goes, so they are
// put back to a neutral state. Without a main window nothing was bound and there is nothing to
// undo.
TfrInvParts::~TfrInvParts()
{
    if (!fmMainAcc)
        return;
    TfmMainAcc& book = *fmMainAcc;
    for (QAction* view : {m_product, m_vendor, m_discount}) {
        if (!view)
            continue;
        view->setChecked(false);
        view->setCheckable(false);
    }
    const struct {
        DBCheckBox* box;
        bool* shown;
    } checks[] = {{book.dbcb1, &book.dbcb1IsShown}, {book.dbcb2, &book.dbcb2IsShown}, {book.dbcb3, &book.dbcb3IsShown}};
    for (const auto& check : checks) {
        // The check boxes point at a DataSource owned by this frame; left in place, the pointer
        // would dangle once the frame is gone.
        check.box->setDataSource(nullptr);
        check.box->hide();
        *check.shown = false;
    }
}

void TfrInvParts::bindWorkBook()
{
    if (!fmMainAcc)
        return;
    TfmMainAcc& book = *fmMainAcc;
    bindEntry(FileEntry(4), QStringLiteral("Print Part Details"), [this] { btnPrintClick(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Part List"), [this] { PrintPartListClick(); });
    showEntries({FileEntry(6)}, false);
    // The three entries are kept as members because applyViews sets their ticks and the destructor
    // resets them. They stay null when there is no main window.
    m_discount = ViewEntry(1);
    m_product = ViewEntry(2);
    m_vendor = ViewEntry(3);
    const std::tuple<QAction*, const char*, void (TfrInvParts::*)()> views[] = {
        {m_discount, "On discount parts", &TfrInvParts::ToggleOnDiscountParts},
        {m_product, "Product Parts", &TfrInvParts::ToggleProductParts},
        {m_vendor, "Vendor Parts", &TfrInvParts::ToggleVendorParts}};
    for (const auto& [entry, caption, handler] : views) {
        // A checkable QAction flips its own tick when clicked; applyViews then sets the ticks from
        // the flags, so the flags decide.
        entry->setCheckable(true);
        entry->setChecked(false);
        bindEntry(entry, QString::fromLatin1(caption), [this, handler = handler] { (this->*handler)(); });
    }
    showEntries({ViewEntry(4)}, false);
    bindEntry(book.ActionItems[0], QStringLiteral("Admin Part Vendors"), [] { AssociatePartsWithVendors(); });
    bindEntry(book.ActionItems[1], QStringLiteral("Duplicate Part data"), [this] { DuplicatePartClick(); });
    bindEntry(book.ActionItems[2], QStringLiteral("Set Part Maker"), [this] { SetPartMakerClick(); });
    bindEntry(book.ActionItems[3], QStringLiteral("Admin Part Financials"), [this] { AdminPartFinancialsClick(); });
    book.ActionItems[4]->setVisible(false);
    // One source serves the three check boxes, so they follow the current row of the list. They
    // are disabled below, so they show the part's fields but don't change them.
    auto* checkSource = new DataSource(&DataSet(), this);
    const struct {
        DBCheckBox* box;
        bool* shown;
        const char* field;
        const char* caption;
    } checks[] = {{book.dbcb1, &book.dbcb1IsShown, "PURCHASED", "Purchased"},
                  {book.dbcb2, &book.dbcb2IsShown, "SOLD", "Sold"},
                  {book.dbcb3, &book.dbcb3IsShown, "DISCONTINUED", "Discontinued"}};
    for (const auto& check : checks) {
        check.box->setDataSource(checkSource);
        check.box->setDataField(QString::fromLatin1(check.field));
        check.box->setText(captionText(QString::fromLatin1(check.caption)));
        check.box->setEnabled(false);
        check.box->show();
        *check.shown = true;
    }
}

bool TfrInvParts::departmentsFirst() const
{
    // The first character of the chart decides which unit leads: 1 puts departments first, and
    // anything else, an empty chart included, puts divisions first.
    return dmMis->DepDivOrgChart.startsWith(u'1');
}

void TfrInvParts::buildBulkPanel()
{
    pnlBulk = new QWidget(this);
    pnlBulk->setObjectName(QStringLiteral("pnlBulk"));
    auto* grid = new QGridLayout(pnlBulk);
    const QString chart = dmMis->DepDivOrgChart;
    // A company row with a non-zero MAIN_ACTIVITY switches both boxes to the branch lists. Those
    // have other column names (DEP_ID, DIV_ID and NAME), so list, key and shown column have to
    // change together.
    const bool branchUnits = dmMis->cdsCompany->hasRows()
                             && dmMis->cdsCompany->fieldByName(QStringLiteral("MAIN_ACTIVITY")).asInteger() != 0;
    const auto unitBox = [&](const char* name, bool department) {
        ClientDataSet* list = department ? (branchUnits ? dmMis->cdsBrDepartments : dmMis->cdsDepartments)
                                         : (branchUnits ? dmMis->cdsBrDivisions : dmMis->cdsDivisions);
        const char* key = department ? (branchUnits ? "DEP_ID" : "DEPARTMENT_ID") : (branchUnits ? "DIV_ID" : "DIVISION_ID");
        return PartForms::Lookup(pnlBulk, name, nullptr, nullptr, list, key, branchUnits ? "NAME" : "DESCRIPTION");
    };
    const bool first = departmentsFirst();
    // The second box is shown when the chart has a second character that is 1 or 2. Chart "12"
    // gives Department and then Division; chart "2" gives Division alone.
    const bool hasSecond = chart.size() > 1 && (chart.at(1) == u'1' || chart.at(1) == u'2');
    lblFirst = PartForms::Label(pnlBulk, first ? "Department" : "Division");
    dbluFirst = unitBox("dbluFirst", first);
    lblSecond = PartForms::Label(pnlBulk, first ? "Division" : "Department");
    dbluSecond = unitBox("dbluSecond", !first);
    lblSecond->setVisible(hasSecond);
    // The second box is made even when it isn't needed, so btnStartClick can ask whether it is
    // visible without a null test.
    dbluSecond->setVisible(hasSecond);
    cbOnlyGroup = new QCheckBox(QStringLiteral("Only if part group is"), pnlBulk);
    cbOnlyGroup->setObjectName(QStringLiteral("cbOnlyGroup"));
    dbluBulkGroup = PartForms::Lookup(pnlBulk, "dbluBulkGroup", nullptr, nullptr, &PartRecord::PartGroupList(), "ID", "Description");
    cbOnlyType = new QCheckBox(QStringLiteral("Only if part type is"), pnlBulk);
    cbOnlyType->setObjectName(QStringLiteral("cbOnlyType"));
    dbluBulkType = PartForms::Lookup(pnlBulk, "dbluBulkType", nullptr, nullptr, dmReport->cdsPartTypes, "CODE", "DESCRIPTION");
    btnStart = namedButton(pnlBulk, "btnStart", "Start ");
    ProgressBar1 = new QProgressBar(pnlBulk);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    grid->addWidget(lblFirst, 0, 0);
    grid->addWidget(dbluFirst, 0, 1);
    grid->addWidget(lblSecond, 0, 2);
    grid->addWidget(dbluSecond, 0, 3);
    grid->addWidget(cbOnlyGroup, 1, 0);
    grid->addWidget(dbluBulkGroup, 1, 1);
    grid->addWidget(cbOnlyType, 1, 2);
    grid->addWidget(dbluBulkType, 1, 3);
    grid->addWidget(btnStart, 2, 0);
    grid->addWidget(ProgressBar1, 2, 1, 1, 3);
    for (DBLookupComboBox* box : {dbluFirst, dbluSecond, dbluBulkGroup, dbluBulkType})
        box->setCurrentIndex(-1);
    static_cast<QVBoxLayout*>(layout())->addWidget(pnlBulk);
    pnlBulk->setFixedHeight(ClosedBulkPanel);
    pnlBulk->hide();
    // Without a chart there is no unit to assign, so the panel can't be opened from the button;
    // btnStartClick makes the same test.
    btnSetAccounts->setEnabled(!chart.isEmpty());
    connect(btnStart, &QPushButton::clicked, this, [this] { runFormAction([this] { btnStartClick(); }); });
}

// A record still being edited is cancelled first, then changes posted but not yet applied are
// dropped after a message, so that the new part is the sole pending change when the detail page
// opens. With one such unsaved change changeCount is 1 and the user sees the message. An AppError
// on the way leads to askToCancel.
void TfrInvParts::btnNewClick()
{
    ClientDataSet& parts = DataSet();
    try {
        PartList::EnsureBranchStore();
        parts.setReadOnly(false);
        if (parts.state() != DataSetState::Browse)
            parts.cancel();
        if (parts.changeCount() > 0) {
            ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                                 "back to the last edited record and correct any error"));
            parts.cancelUpdates();
        }
        parts.append();
        SendCommand(PartDetailCommand);
    } catch (const AppError& error) {
        askToCancel(parts, error);
    }
}

void TfrInvParts::btnEditClick()
{
    if (RefuseDbAdmin())
        return;
    ClientDataSet& parts = DataSet();
    try {
        // The record is read again just when nothing is pending, so a refresh can't run over
        // unsaved edits; an empty list has no record to refresh.
        if (parts.changeCount() == 0 && !parts.isEmpty())
            refreshRecord(parts);
        SendCommand(PartDetailCommand);
    } catch (const AppError& error) {
        askToCancel(parts, error);
    }
}

void TfrInvParts::btnPrintClick()
{
    if (const qint64 part = currentPart(DataSet()))
        PrintInventoryPartDetails(part);
}

void TfrInvParts::PrintPartListClick()
{
    PrintInventoryPartList(0);
}

void TfrInvParts::btnPurchaseCostClick()
{
    TfmInventDrawings drawings(window());
    SalesUi::ExecModal(drawings);
}

void TfrInvParts::btnQuantityClick()
{
    if (const qint64 part = currentPart(DataSet()))
        SalesUi::ShowPartQuantities(window(), part);
}

// Each click turns the panel over. At first it is hidden, so it opens at 140; the next click finds
// 140, above 50, and shrinks it to 40 without hiding it; the one after finds 40 and opens it
// again. Start also leaves it at 40.
void TfrInvParts::btnSetAccountsClick()
{
    const bool open = !pnlBulk->isVisible() || pnlBulk->height() <= 50;
    pnlBulk->setVisible(true);
    pnlBulk->setFixedHeight(open ? OpenBulkPanel : ClosedBulkPanel);
}

void TfrInvParts::btnStartClick()
{
    if (dmMis->DepDivOrgChart.isEmpty())
        return;
    const bool first = departmentsFirst();
    PartList::TBulkAssignment assignment;
    const QVariant firstValue = dbluFirst->keyValue();
    // isVisible is true only when the parents are visible as well. Start sits on the same panel,
    // so at a click the test comes down to whether this box was hidden for lack of a second unit.
    const QVariant secondValue = dbluSecond->isVisible() ? dbluSecond->keyValue() : QVariant();
    // The boxes stand in chart order, so their values are sorted back into department and
    // division. With chart "2" the first box holds the division, and the department stays a null
    // value.
    assignment.department = first ? firstValue : secondValue;
    assignment.division = first ? secondValue : firstValue;
    // An empty group or type box gives 0, so the tick is passed beside the number to tell whether
    // the condition was asked for.
    assignment.onlyGroup = cbOnlyGroup->isChecked();
    assignment.group = dbluBulkGroup->keyValue().toInt();
    assignment.onlyType = cbOnlyType->isChecked();
    assignment.type = dbluBulkType->keyValue().toInt();
    PartList::AssignDepartments(assignment, [this](int done, int total) {
        // The maximum is set before the value because QProgressBar ignores a value outside its
        // range: with 250 parts, a value of 120 would be lost against the default maximum of 100.
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
    });
    // Applying is a step of its own after the assignment. An exception from the assignment skips
    // it and leaves the panel open.
    PartList::ApplyBulkChanges();
    pnlBulk->setFixedHeight(ClosedBulkPanel);
}

void TfrInvParts::btnImportClick()
{
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to add some of those files to the system?"))))
        return;
    TfmAddBarCodeInfo import(window());
    SalesUi::ExecModal(import);
}

void TfrInvParts::DuplicatePartClick()
{
    if (DataSet().isEmpty())
        return;
    // A result of 0 means no duplicate was made, and the user is told that nothing was saved.
    if (PartList::DuplicatePart() == 0)
        SalesUi::ShowNotSaved();
}

void TfrInvParts::SetPartMakerClick()
{
    PartList::SetPartMakers();
}

void TfrInvParts::AdminPartFinancialsClick()
{
    TfmDepDivAccounts accounts(window());
    SalesUi::ExecModal(accounts);
}

// The views are set from all three flags at once, so they can be combined: with product parts on,
// switching vendor parts on calls SetViews(true, true, false). The ticks are then brought in line,
// skipping entries that were never bound.
void TfrInvParts::applyViews()
{
    PartList::SetViews(ProductParts, VendorParts, OnDiscountParts);
    for (const auto& [entry, on] : {std::pair(m_product, ProductParts), std::pair(m_vendor, VendorParts),
                                    std::pair(m_discount, OnDiscountParts)})
        if (entry)
            entry->setChecked(on);
}

void TfrInvParts::ToggleProductParts()
{
    // The flag is flipped here and not read from the menu entry, so the toggle also works when no
    // main window is there.
    ProductParts = !ProductParts;
    applyViews();
}

void TfrInvParts::ToggleVendorParts()
{
    VendorParts = !VendorParts;
    applyViews();
}

void TfrInvParts::ToggleOnDiscountParts()
{
    OnDiscountParts = !OnDiscountParts;
    applyViews();
}
