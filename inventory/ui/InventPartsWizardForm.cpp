/*
 * Collects starting quantities and costs of parts for one inventory account and one store, and
 * saves them together. Each show empties the shared list and fills it with one row per part still
 * to be entered; choosing an account then takes out the parts already costed there, and the user
 * can take out more by group, type and field. The balance is worked out from the account's figures
 * and the rows after a row is posted or deleted, but not during bulk changes, which m_removing
 * marks. Saving needs a cost method, an account and a store, and the dialog is accepted only when
 * the save returns a positive number.
 */
#include "inventory/ui/InventPartsWizardForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "inventory/PartRecord.h"
#include "inventory/ui/PartFormUtil.h"
#include "inventory/ui/SiteStoreFrame.h"
#include "ledger/ui/AccSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* total(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// The settings panel's heights, folded and expanded.
constexpr int FoldedSettings = 90;
constexpr int ExpandedSettings = 210;
}

TfmInventPartsWizard::TfmInventPartsWizard(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmInventPartsWizard"));
    setWindowTitle(QStringLiteral("Inventory Part Costs"));
    ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
    // The list belongs to the data module and outlives the dialog, so it may already have been
    // created by an earlier wizard.
    if (!list.active())
        list.createDataSet();
    m_list = new DataSource(&list, this);
    dbluInvAccount = PartForms::ListBox(this, "dbluInvAccount", dmReport->cdsAccNameLu, "ID", "Title");
    btnSearch = namedButton(this, "btnSearch", "...");
    dbluStore = PartForms::ListBox(this, "dbluStore", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    btnAddStore = namedButton(this, "btnAddStore", "New store");
    edInvAmount = total(this, "edInvAmount");
    edEnteredCost = total(this, "edEnteredCost");
    edBalance = total(this, "edBalance");
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Inventory account "), this), PartForms::Row(this, dbluInvAccount, {btnSearch}));
    form->addRow(new QLabel(QStringLiteral("Store"), this), PartForms::Row(this, dbluStore, {btnAddStore}));
    form->addRow(new QLabel(QStringLiteral("Inventory amount"), this), edInvAmount);
    form->addRow(new QLabel(QStringLiteral("Entered inventory cost"), this), edEnteredCost);
    form->addRow(new QLabel(QStringLiteral("balance"), this), edBalance);
    pnlSettings = new QWidget(this);
    pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
    dbluPartGroup = PartForms::ListBox(pnlSettings, "dbluPartGroup", &PartRecord::PartGroupList(), "ID", "Description");
    dbluPartType = PartForms::ListBox(pnlSettings, "dbluPartType", dmReport->cdsPartTypes, "CODE", "DESCRIPTION");
    dbluPartField = PartForms::ListBox(pnlSettings, "dbluPartField", dmReport->cdsPartFields, "CODE", "DESCRIPTION");
    btnRemove = namedButton(pnlSettings, "btnRemove", "Remove from list");
    btnExpand = namedButton(pnlSettings, "btnExpand", "Expand");
    lblCostMethod = new QLabel(QStringLiteral("Inventory Cost  Method"), pnlSettings);
    lblCostMethod->setObjectName(QStringLiteral("lblCostMethod"));
    dbluCostMethod = PartForms::ListBox(pnlSettings, "dbluCostMethod", dmReport->cdsInvCostMethod, "CODE", "DESCRIPTION");
    // Both stay hidden unless askCostMethod finds that the company has no cost method.
    lblCostMethod->hide();
    dbluCostMethod->hide();
    auto* settings = new QFormLayout(pnlSettings);
    settings->addRow(new QLabel(QStringLiteral("Part Group"), pnlSettings), PartForms::Row(pnlSettings, dbluPartGroup, {btnRemove}));
    settings->addRow(new QLabel(QStringLiteral("Part Type"), pnlSettings), PartForms::Row(pnlSettings, dbluPartType, {btnExpand}));
    settings->addRow(new QLabel(QStringLiteral("Part field"), pnlSettings), dbluPartField);
    settings->addRow(lblCostMethod, dbluCostMethod);
    pnlSettings->setFixedHeight(FoldedSettings);
    // The filter gives these boxes behaviour they lack by themselves: Delete empties the three
    // part boxes, and leaving the cost method box saves the method.
    for (QWidget* box : {dbluPartGroup, dbluPartType, dbluPartField, dbluCostMethod})
        box->installEventFilter(this);
    grdParts = PartForms::Grid(this, "grdParts", m_list,
                               {{"Description", "Description"}, {"Quantity", "Quantity"}, {"Cost", "Cost"}, {"PartId", "Part no"}});
    grdParts->setReadOnly(false);
    grdParts->installEventFilter(this);
    navParts = new DBNavigator(this);
    navParts->setObjectName(QStringLiteral("navParts"));
    navParts->setDataSource(m_list);
    btnPost = namedButton(this, "btnPost", "Post changes");
    // Stays disabled until setPostEnabled finds the method, the account and the store all present.
    btnPost->setEnabled(false);
    btnCancel = namedButton(this, "btnCancel", "Cancel Changes");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPost);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pnlSettings);
    layout->addWidget(navParts);
    layout->addWidget(grdParts, 1);
    layout->addLayout(buttons);
    connect(dbluInvAccount, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { InvAccountChosen(); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSearchClick(); }); });
    connect(dbluStore, &QComboBox::currentIndexChanged, this, [this] { setPostEnabled(); });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { runFormAction([this] { btnRemoveClick(); }); });
    connect(btnExpand, &QPushButton::clicked, this, [this] { btnExpandClick(); });
    connect(btnAddStore, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAddStoreClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // showBalance walks this same list through ListRows and so moves its cursor. The flag keeps it
    // out of loops that are themselves stepping through or filling the list, and spares a full
    // walk for each row.
    const auto recompute = [this](ClientDataSet&) {
        if (!m_removing)
            showBalance();
    };
    list.afterPost = recompute;
    list.afterDelete = recompute;
    resize(640, 480);
}

TfmInventPartsWizard::~TfmInventPartsWizard()
{
    ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
    // The handlers capture this dialog while the list lives on, so a later post or deletion would
    // otherwise call into a destroyed object.
    list.afterPost = nullptr;
    list.afterDelete = nullptr;
    m_list->setDataSet(nullptr);
}

void TfmInventPartsWizard::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
        m_removing = true;
        list.emptyDataSet();
        // Only the part number is set; quantity and cost stay null until the user types them, and
        // ListRows reads a null as a default Money.
        for (qint64 part : InitialCostParts()) {
            list.append();
            list.fieldByName(QStringLiteral("PartId")).setAsLargeInt(part);
            list.post();
        }
        m_removing = false;
        list.first();
        askCostMethod();
    });
}

// A company without a cost method chooses it in the box shown for it
// before anything can be saved.
void TfmInventPartsWizard::askCostMethod()
{
    // The company record decides, so with a method already stored the box is never shown and
    // nothing is asked.
    if (!dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).isNull())
        return;
    tell("Inventory cost method should be set first");
    lblCostMethod->show();
    dbluCostMethod->show();
    // The method box is the last row of the panel, which needs the expanded height to make room
    // for it.
    pnlSettings->setFixedHeight(ExpandedSettings);
    // With the focus placed here, moving on to another control raises the focus-out event that
    // runs CostMethodExit.
    dbluCostMethod->setFocus();
    setPostEnabled();
}

// Runs from eventFilter when the visible method box loses the focus. A key of 0 means nothing was
// chosen: the user is told and nothing is saved. After saving, the company record is tested again
// for the Post button.
void TfmInventPartsWizard::CostMethodExit()
{
    const int method = dbluCostMethod->keyValue().toInt();
    if (method == 0) {
        tell("You must select an inventory method");
        return;
    }
    SetCostMethod(method);
    setPostEnabled();
}

bool TfmInventPartsWizard::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not swallowed here; it goes on to the base class, so the box still handles its
    // own loss of focus.
    if (watched == dbluCostMethod && event->type() == QEvent::FocusOut && dbluCostMethod->isVisible())
        runFormAction([this] { CostMethodExit(); });
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && (watched == dbluPartGroup || watched == dbluPartType || watched == dbluPartField)) {
        // Index -1 leaves the box without a choice, which a plain drop-down list gives the user no
        // entry for. The key press is consumed.
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    // Keeps the user out of the grid until both a store and an account are chosen. The focus goes
    // to the store box in either case, even when only the account is missing.
    if (watched == grdParts && event->type() == QEvent::FocusIn && (chosenStore() == 0 || chosenAccount() == 0)) {
        tell("Enter required data first");
        dbluStore->setFocus();
        return true;
    }
    return LanguageDialog::eventFilter(watched, event);
}

// Reads the whole list into plain rows for the balance and for saving. It moves the cursor of the
// dataset the grid shows, so the position is noted first and put back afterwards: started on row
// 3, it runs to the end and returns to row 3. An empty or closed list gives no rows.
QList<TInitialPartCostRow> TfmInventPartsWizard::ListRows()
{
    ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
    QList<TInitialPartCostRow> rows;
    if (!list.active())
        return rows;
    const int at = list.recNo();
    for (list.first(); !list.eof(); list.next()) {
        const Field& quantity = list.fieldByName(QStringLiteral("Quantity"));
        const Field& cost = list.fieldByName(QStringLiteral("Cost"));
        rows.append({list.fieldByName(QStringLiteral("PartId")).asLargeInt(), quantity.isNull() ? Money() : quantity.asMoney(),
                     cost.isNull() ? Money() : cost.asMoney()});
    }
    if (at > 0)
        list.setRecNo(at);
    return rows;
}

// Gives 0 when no account is chosen, and the callers test for that value; chosenStore follows the
// same rule.
qint64 TfmInventPartsWizard::chosenAccount() const
{
    return dbluInvAccount->keyValue().toLongLong();
}

int TfmInventPartsWizard::chosenStore() const
{
    return dbluStore->keyValue().toInt();
}

void TfmInventPartsWizard::InvAccountChosen()
{
    if (chosenAccount() == 0)
        return;
    // The figures must be stored before the parts are removed, because removeParts ends by showing
    // the balance, which is computed from m_costs.
    m_costs = InventoryAccountCosts(chosenAccount());
    edInvAmount->setText(FieldValue::figureText(m_costs.InventoryAmount));
    edEnteredCost->setText(FieldValue::figureText(m_costs.EnteredCost));
    removeParts(m_costs.CostedParts);
    setPostEnabled();
}

void TfmInventPartsWizard::btnSearchClick()
{
    // The picker offers the inventory categories and their accounts only.
    ClientDataSet& categories = *dmReport->cdsFinanLu;
    // The leading condition keeps the filter from ever being an empty text. Categories 4 and 7
    // give "FINANCIAL_ID = 0 OR FINANCIAL_ID = 4 OR FINANCIAL_ID = 7"; with no categories only the
    // first condition remains.
    QStringList offered{QStringLiteral("FINANCIAL_ID = 0")};
    for (int category : InventoryCategories())
        offered << QStringLiteral("FINANCIAL_ID = %1").arg(category);
    categories.setFilter(offered.join(QStringLiteral(" OR ")));
    categories.setFiltered(true);
    TfmAccSearch picker(this);
    const int chosen = picker.Select(categories, QStringLiteral("FINANCIAL;DESCRIPTION"));
    // The category set is shared through the report data module, so the filter is taken off before
    // the result is looked at, whether or not an account was picked.
    categories.setFiltered(false);
    categories.setFilter({});
    if (chosen != 1 || picker.key64 == 0)
        return;
    for (int i = 0; i < dbluInvAccount->count(); ++i) {
        dbluInvAccount->setCurrentIndex(i);
        if (dbluInvAccount->keyValue().toLongLong() == picker.key64)
            return;
    }
    // Reached only when no entry of the box has the picked key; the box is then left without a
    // choice.
    dbluInvAccount->setCurrentIndex(-1);
}

void TfmInventPartsWizard::showBalance()
{
    edBalance->setText(FieldValue::figureText(m_costs.Balance(ListRows())));
}

void TfmInventPartsWizard::setPostEnabled()
{
    // Reads all three conditions afresh at each call, so whatever changes one of them has to call
    // this for the button to follow.
    const bool method = !dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).isNull();
    btnPost->setEnabled(method && chosenAccount() != 0 && chosenStore() != 0);
}

void TfmInventPartsWizard::btnRemoveClick()
{
    // An empty box passes 0 for its kind; the matching itself is left to PartsOfKinds.
    removeParts(PartsOfKinds(dbluPartGroup->keyValue().toInt(), dbluPartType->keyValue().toInt(),
                             dbluPartField->keyValue().toInt()));
}

void TfmInventPartsWizard::removeParts(const QList<qint64>& removed)
{
    ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
    m_removing = true;
    // The loop steps on only when it keeps a row, since a deletion brings the following row under
    // the cursor. With parts 11, 12 and 13 and both 11 and 12 to go, deleting 11 leaves the cursor
    // on 12; a further step would pass over it.
    for (list.first(); !list.eof();) {
        if (removed.contains(list.fieldByName(QStringLiteral("PartId")).asLargeInt()))
            list.deleteRecord();
        else
            list.next();
    }
    m_removing = false;
    list.first();
    // The deletions above did not update the balance, so it is computed once here for the rows
    // that remain.
    showBalance();
}

void TfmInventPartsWizard::btnExpandClick()
{
    // The limit of 100 lies between the two heights: at 90 the panel grows to 210, and at 210 it
    // folds back to 90. It therefore also folds a panel that askCostMethod opened.
    pnlSettings->setFixedHeight(pnlSettings->height() <= 100 ? ExpandedSettings : FoldedSettings);
}

void TfmInventPartsWizard::btnAddStoreClick()
{
    EnterNewSiteStore();
}

void TfmInventPartsWizard::btnPostClick()
{
    ClientDataSet& list = *dmMain->cdsIntialPartCostSetup;
    // A row still being typed is posted first, so that its quantity and cost are among the rows
    // handed to the save.
    if (list.state() == DataSetState::Edit || list.state() == DataSetState::Insert)
        list.post();
    m_adjustment = SaveInitialPartCosts(chosenAccount(), chosenStore(), ListRows());
    // With zero or a negative result the dialog stays open.
    if (m_adjustment > 0)
        accept();
}
