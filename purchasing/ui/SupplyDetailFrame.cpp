/*
 * Edits the supply rows of one vendor invoice in a grid and bound controls, all over the shared
 * dmMain->cdsSupplies. Handlers hung on that dataset react to scrolling, inserting and posting:
 * scrolled works out whether the current row may change, SetBtns turns that and the pending
 * changes into button states, and values of the last posted row are carried into the next new one.
 * Update and Post both end in SupplyInvoice::UpdateSupplies, which is given the vendor from the
 * box, since the rows reach their vendor through the invoice. Leaving goes through btnBackClick,
 * which forgets the carried values and asks for the supply list.
 */
#include "purchasing/ui/SupplyDetailFrame.h"

#include "foundation/ui/FormControls.h"
#include "startup/ui/AdminFormUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/SupplyInvoice.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QComboBox>
#include <QScopeGuard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int SupplyListCommand = 159;

ClientDataSet& supplies()
{
    return *dmMain->cdsSupplies;
}

bool delivered(const ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty() && F(dataSet, "DELIVERED").asInteger() == 1;
}

// The row's name is its part's description (else its own, else the row's
// description).
void nameAfterPart(ClientDataSet& ds)
{
    // Part 0 stands for a line without a part. A closed part list is skipped as well, so the row
    // then falls back on its own text instead of failing.
    const qint64 part = F(ds, "PART_ID").asLargeInt();
    QString name;
    if (part != 0 && dmMain->cdsInvParts->active())
        name = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("DESCRIPTION")).toString();
    if (name.isEmpty())
        name = F(ds, "NAME").asString().isEmpty() ? F(ds, "DESCRIPTION").asString() : F(ds, "NAME").asString();
    // Cut to 50 characters: a part description of 64 loses its last 14.
    F(ds, "NAME").setAsString(name.left(50));
}

// What a new row takes over from the row posted before it.
struct TLastRow {
    QVariant Description, Class, Department, Account;
};
}

// The frame's handlers on the shared supplies dataset, kept in one object so that the destructor
// can release them together. The lambdas passed in capture the frame and must not outlive it.
struct TfrSupplyDetail::Hooks {
    Hooks(ClientDataSet& rows, ClientDataSet::Notify scroll, ClientDataSet::Notify inserted, ClientDataSet::Notify posting,
          ClientDataSet::Notify posted)
        : afterScroll(rows.afterScroll, std::move(scroll)), afterInsert(rows.afterInsert, std::move(inserted)),
          beforePost(rows.beforePost, std::move(posting)), afterPost(rows.afterPost, std::move(posted))
    {
    }
    ScopedHandler<ClientDataSet::Notify> afterScroll;
    ScopedHandler<ClientDataSet::Notify> afterInsert;
    ScopedHandler<ClientDataSet::Notify> beforePost;
    ScopedHandler<ClientDataSet::Notify> afterPost;
    TLastRow last;
};

TfrSupplyDetail::TfrSupplyDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frSupplyDetail"));
    ClientDataSet& rows = supplies();
    if (!rows.active())
        rows.open();
    dsSupplies = new DataSource(&rows, this);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    itemsGrid = new DBGrid(this);
    itemsGrid->setObjectName(QStringLiteral("itemsGrid"));
    itemsGrid->setDataSource(dsSupplies);
    itemsGrid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID"));
    columns.add(QStringLiteral("NAME")).setTitle(QStringLiteral("Part Name"));
    columns.add(QStringLiteral("QUANTITY_LEFT")).setTitle(QStringLiteral("Quantity"));
    columns.add(QStringLiteral("PURCHASE_COST")).setTitle(QStringLiteral("Total Cost"));

    DBEdit15 = new DBEdit(pnlMain);
    DBEdit15->setObjectName(QStringLiteral("DBEdit15"));
    DBEdit15->setDataSource(dsSupplies);
    DBEdit15->setDataField(QStringLiteral("DESCRIPTION"));
    // Builds a box bound two ways: its list comes from a DataSource the box itself owns, while the
    // chosen key goes into the supply row through dsSupplies. For dbluExpAcc that shows an
    // account's Title and stores its ID in EXPENSE_ACC_ID.
    const auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        auto* box = new DBLookupComboBox(pnlMain);
        box->setObjectName(QString::fromLatin1(name));
        box->setListSource(new DataSource(list, box));
        box->setKeyField(QString::fromLatin1(key));
        box->setListField(QString::fromLatin1(shown));
        box->setDataSource(dsSupplies);
        box->setDataField(QString::fromLatin1(field));
        return box;
    };
    dbluExpAcc = lookup("dbluExpAcc", "EXPENSE_ACC_ID", dmReport->cdsAccNameLu, "ID", "Title");
    // The supply classes: consumables and tools.
    cdsClasses = new ClientDataSet(this);
    cdsClasses->fieldDefs().add(QStringLiteral("ID"), FieldType::SmallInt);
    cdsClasses->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 100);
    cdsClasses->createDataSet();
    // The ids are what CLASS stores; the captions are translated. A row with CLASS 2 shows Tools,
    // and the same 2 later selects the asset types whose CATAGORY_ID is 2.
    for (const auto& [id, text] : {std::pair(1, "Consumable"), std::pair(2, "Tools")}) {
        cdsClasses->append();
        F(*cdsClasses, "ID").setAsInteger(id);
        F(*cdsClasses, "Description").setAsString(TranslateMessageText(QString::fromLatin1(text)));
        cdsClasses->post();
    }
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "CLASS", cdsClasses, "ID", "Description");
    // A plain combo box, not a bound one: the vendor belongs to the invoice and is passed on at
    // saving. Each item carries its VENDOR_ID as data, and the blank first item carries 0 for no
    // vendor.
    dbluVendor = new QComboBox(pnlMain);
    dbluVendor->setObjectName(QStringLiteral("dbluVendor"));
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    dbluVendor->addItem(QString(), 0);
    for (vendors.first(); !vendors.eof(); vendors.next())
        dbluVendor->addItem(F(vendors, "NAME").asString(), F(vendors, "VENDOR_ID").asInteger());
    DBLookupComboBox2 = new QComboBox(pnlMain);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->installEventFilter(this);
    fillAssetTypes({});

    auto* form = new QFormLayout(pnlMain);
    form->addRow(new QLabel(QStringLiteral("Vendor"), pnlMain), dbluVendor);
    form->addRow(new QLabel(QStringLiteral("Description"), pnlMain), DBEdit15);
    form->addRow(new QLabel(QStringLiteral("Expense account"), pnlMain), dbluExpAcc);
    form->addRow(new QLabel(QStringLiteral("Category"), pnlMain), DBLookupComboBox1);
    form->addRow(new QLabel(QStringLiteral("Type"), pnlMain), DBLookupComboBox2);

    Button1 = namedButton(this, "Button1", "Insert new item");
    btnBack = namedButton(this, "btnBack", "");
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnPost = namedButton(this, "btnPost", "&Post");
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnDelete = namedButton(this, "btnDelete", "&Delete");
    BitBtn1 = namedButton(pnlMain, "BitBtn1", "...");
    BitBtn1->setVisible(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn1Click(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(Button1);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnPost, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlMain);
    layout->addWidget(itemsGrid, 1);
    layout->addLayout(buttons);

    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    dsSupplies->onStateChange = [this](DataSource&) { SetBtns(); };
    dsSupplies->onDataChange = [this](DataSource&, const Field* field) {
        if (field && field->isDataField() && !SkipDataChngEvent)
            SetBtns();
    };
    itemsGrid->onDblClick = [this](DBGrid&) { runFormAction([this] { itemsGridDblClick(); }); };

    FrameWi = 700;
    FrameHi = 460;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    m_hooks = std::make_unique<Hooks>(
        rows, [this](ClientDataSet&) { runFormAction([this] { scrolled(); }); },
        [this](ClientDataSet& ds) {
            // A new row: the vendor is chosen with the first; later ones take
            // over what the row posted before them had.
            F(ds, "DELIVERED").setAsInteger(0);
            const TLastRow& last = m_hooks->last;
            // Worked case: the first new row finds nothing remembered, so the vendor may be
            // picked. Once a row with a description, CLASS 2 and OWNER_DEP 5 is posted, the next
            // insert starts with the same three values and the vendor box is locked, as the rows
            // go on one invoice.
            if (!last.Description.isValid()) {
                dbluVendor->setEnabled(true);
                return;
            }
            const std::pair<const char*, const QVariant*> taken[] = {
                {"DESCRIPTION", &last.Description}, {"CLASS", &last.Class}, {"OWNER_DEP", &last.Department},
                {"EXPENSE_ACC_ID", &last.Account}};
            // Values that were null are not copied, so the new row keeps whatever it already has
            // there.
            for (const auto& [name, value] : taken)
                if (!value->isNull())
                    F(ds, name).setValue(*value);
            dbluVendor->setEnabled(false);
        },
        nameAfterPart,
        [this](ClientDataSet& ds) {
            m_hooks->last = {F(ds, "DESCRIPTION").value(), F(ds, "CLASS").value(), F(ds, "OWNER_DEP").value(),
                             F(ds, "EXPENSE_ACC_ID").value()};
        });
    // Until this is set, scrolled and SetBtns return at once. It comes after m_hooks is made
    // because FrameEnter writes to m_hooks->last.
    DetailFrameWasCreated = true;
    runFormAction([this] {
        scrolled();
        FrameEnter();
    });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

TfrSupplyDetail::~TfrSupplyDetail()
{
    // The handlers go first: the refresh below moves through the dataset and must not call back
    // into a frame being destroyed.
    m_hooks.reset();
    if (!dmMain)
        return;
    // scrolled may have locked the shared dataset for a delivered row; the next user must find it
    // writable.
    supplies().setReadOnly(false);
    ClientDataSet& billed = *dmMain->cdsSupplyInvoices;
    // Supply invoices found closed are opened again for the next screen. The supply rows are then
    // read anew as well, but not while changes are pending, so that a refresh does not meet
    // unsaved rows.
    if (!billed.active()) {
        billed.open();
        if (supplies().active() && supplies().changeCount() == 0)
            supplies().refresh();
    }
}

void TfrSupplyDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    SetHelpContext();
}

bool TfrSupplyDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBLookupComboBox2 && FocusEntersOrLeaves(watched, event))
        event->type() == QEvent::FocusIn ? DBLookupComboBox2Enter() : DBLookupComboBox2Exit();
    return QWidget::eventFilter(watched, event);
}

void TfrSupplyDetail::fillAssetTypes(const QVariant& category)
{
    // The chosen id is taken before clear() loses it and searched for again in the new list. If
    // type 7 was chosen and the new category does not hold it, findData gives -1 and the blank
    // item at index 0 is selected. The first call, with no items yet, also ends on the blank one.
    const QVariant chosen = DBLookupComboBox2->currentData();
    ClientDataSet& types = *dmMain->cdsAssetTypes;
    if (!types.active())
        types.open();
    DBLookupComboBox2->clear();
    DBLookupComboBox2->addItem(QString(), 0);
    for (types.first(); !types.eof(); types.next())
        if (category.isNull() || F(types, "CATAGORY_ID").asInteger() == category.toInt())
            DBLookupComboBox2->addItem(F(types, "DESCRIPTION").asString(), F(types, "TYPE_ID").asInteger());
    const int at = chosen.isValid() ? DBLookupComboBox2->findData(chosen) : 0;
    DBLookupComboBox2->setCurrentIndex(at < 0 ? 0 : at);
}

void TfrSupplyDetail::DBLookupComboBox2Enter()
{
    ClientDataSet& rows = supplies();
    const QVariant category = rows.active() && !rows.isEmpty() ? F(rows, "CLASS").value() : QVariant();
    // A row without a category asks for category 0, because a null would list the types of every
    // category.
    fillAssetTypes(category.isNull() ? QVariant(0) : category);
}

void TfrSupplyDetail::DBLookupComboBox2Exit()
{
    fillAssetTypes({});
}

void TfrSupplyDetail::BitBtn1Click()
{
    if (!fmHost)
        return;
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    // The new currency row must exist before Enter opens the currency frame on it. The state after
    // Enter tells the outcome: still Insert means nothing was saved.
    currencies.append();
    fmHost->Enter(QStringLiteral("TfrCurrencyDetail"), -1, TranslateMessageText(QStringLiteral("Add/Edit Currency Information")));
    fmHost->setWindowTitle(QString());
    // A currency the frame did not save is dropped.
    if (currencies.state() == DataSetState::Insert)
        currencies.cancel();
    dmReport->UpdateCurrencyLookup();
}

void TfrSupplyDetail::SetHelpContext()
{
    ClientDataSet& index = *dmMis->cdsHelpContext;
    if (!index.active())
        return;
    const QVariant file = index.lookup(QStringLiteral("FormName"), objectName(), QStringLiteral("FILE_ID"));
    if (file.isNull())
        return;
    setProperty("HelpContext", file);
    if (window() != this)
        window()->setProperty("HelpContext", file);
}

int TfrSupplyDetail::VendorId() const
{
    return dbluVendor->currentData().toInt();
}

void TfrSupplyDetail::SetVendorId(int vendorId)
{
    const int at = dbluVendor->findData(vendorId);
    dbluVendor->setCurrentIndex(at < 0 ? 0 : at);
}

// The rows' invoice's vendor in the vendor box, for rows already billed.
void TfrSupplyDetail::FrameEnter()
{
    ClientDataSet& rows = supplies();
    // For new rows the method stops here with nothing remembered, so the first insert leaves the
    // vendor open to choice.
    NewInv = rows.state() == DataSetState::Insert || rows.isEmpty() || F(rows, "INVOICE_ID").asLargeInt() == 0;
    if (NewInv)
        return;
    // Rows already billed count as an earlier row: the next insert copies from the current one and
    // keeps the invoice's vendor locked.
    m_hooks->last = {F(rows, "DESCRIPTION").value(), F(rows, "CLASS").value(), F(rows, "OWNER_DEP").value(),
                     F(rows, "EXPENSE_ACC_ID").value()};
    const QVariant vendor = dmSales->cdsVendInvoice->active()
                                ? dmSales->cdsVendInvoice->lookup(QStringLiteral("INVOICE_ID"), F(rows, "INVOICE_ID").value(),
                                                                  QStringLiteral("VENDOR_ID"))
                                : QVariant();
    if (vendor.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Vendor is not set")));
    SetVendorId(vendor.toInt());
    dbluVendor->setEnabled(false);
}

void TfrSupplyDetail::scrolled()
{
    // Cursor moves made during a save or a report are no user scrolling and must not change locks
    // or flags.
    if (!DetailFrameWasCreated || SkipDataChngEvent || dmReport->Reporting)
        return;
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    EditingIsAllowed = SupplyInvoice::EditingIsAllowed();
    ClientDataSet& rows = supplies();
    if (rows.state() == DataSetState::Insert) {
        // A row being inserted is open whatever the rule answered, and the dataset must be
        // writable for it.
        EditingIsAllowed = true;
        rows.setReadOnly(false);
        dmMis->Inserting = true;
    } else if (!rows.isEmpty()) {
        // The read-only state follows the current row, so moving from a delivered row to an open
        // one unlocks the dataset again. An empty dataset keeps the state it had.
        rows.setReadOnly(!EditingIsAllowed || delivered(rows));
    }
    pnlMain->setEnabled(EditingIsAllowed && !delivered(rows));
    SetBtns();
}

void TfrSupplyDetail::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const ClientDataSet& rows = supplies();
    // For an undelivered row the user may edit, pending changes split the buttons into two groups.
    // After a quantity is typed, Update and Cancel are on while Back, Delete and Post are off;
    // once saved it is the other way round. Insert stays on in both cases, so several rows can be
    // added before one save.
    const bool changed = rows.hasPendingChanges() && !delivered(rows);
    btnUpdate->setEnabled(changed && EditingIsAllowed);
    btnCancel->setEnabled(changed);
    btnBack->setEnabled(!changed);
    btnDelete->setEnabled(!changed && EditingIsAllowed && !rows.isEmpty() && !delivered(rows));
    btnPost->setEnabled(!changed && EditingIsAllowed && !rows.isEmpty() && !delivered(rows));
    Button1->setEnabled(EditingIsAllowed && !delivered(rows));
}

bool TfrSupplyDetail::btnUpdateClick(bool FromButton)
{
    BusyScope busy;
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This record can not be modified"));
        btnCancelClick(false);
        return false;
    }
    {
        // The flag keeps the handlers from reacting to what the save does to the rows, and the
        // guard clears it even when UpdateSupplies throws.
        SkipDataChngEvent = true;
        const auto restore = qScopeGuard([this] { SkipDataChngEvent = false; });
        // The second argument asks for delivery, so Update passes false, and Post or OkToClose
        // true. Item data 0 is no asset type and goes on as a null value.
        SupplyInvoice::UpdateSupplies(VendorId(), !FromButton,
                                      DBLookupComboBox2->currentData().toInt() != 0 ? DBLookupComboBox2->currentData() : QVariant());
    }
    NewInv = false;
    dbluVendor->setEnabled(false);
    // Has to stand outside the block above, because scrolled returns at once while
    // SkipDataChngEvent is set. It locks a current row that has just been delivered.
    scrolled();
    if (FromButton)
        btnBackClick(false);
    else
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    return true;
}

void TfrSupplyDetail::btnPostClick()
{
    btnUpdateClick(false);
}

void TfrSupplyDetail::btnCancelClick(bool FromButton)
{
    ClientDataSet& rows = supplies();
    // The row being typed is given up first; cancelUpdates then takes back rows already posted
    // locally but not yet saved.
    if (rows.editing())
        rows.cancel();
    if (rows.changeCount() > 0)
        rows.cancelUpdates();
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TfrSupplyDetail::btnDeleteClick()
{
    ClientDataSet& rows = supplies();
    if (rows.isEmpty() || delivered(rows) || !EditingIsAllowed)
        return;
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Record will be deleted, Ok to delete?"))))
        return;
    rows.deleteRecord();
    SetBtns();
}

void TfrSupplyDetail::Button1Click()
{
    ClientDataSet& rows = supplies();
    // A delivered or refused current row leaves the dataset read-only, and append needs it
    // writable.
    rows.setReadOnly(false);
    rows.append();
}

void TfrSupplyDetail::itemsGridDblClick()
{
    const Field* field = itemsGrid->selectedField();
    if (!field || (field->fieldName() != QLatin1String("PART_ID") && field->fieldName() != QLatin1String("NAME"))
        || !EditingIsAllowed || delivered(supplies()))
        return;
    TfmPartSearch search(this);
    search.HostCds = dmMain->cdsInvParts;
    search.Tag = QStringLiteral("TfrInvPartDetail");
    const int result = search.Select(VendorId());
    search.Tag.clear();
    if (result != 1)
        return;
    ClientDataSet& rows = supplies();
    if (!rows.editing())
        rows.edit();
    F(rows, "PART_ID").setAsLargeInt(search.PartId);
    // The line shows the part chosen at once.
    nameAfterPart(rows);
}

bool TfrSupplyDetail::OkToClose()
{
    ClientDataSet& rows = supplies();
    if (rows.editing()) {
        // The row being typed is posted first so that changeCount includes it. If the post is
        // refused, that row's typing is dropped and the question is asked for the rest.
        try {
            rows.post();
        } catch (const AppError&) {
            rows.cancel();
        }
    }
    if (!rows.active() || rows.changeCount() == 0)
        return true;
    // A save that fails keeps the frame, its rows as they were.
    const auto save = [this] {
        try {
            return btnUpdateClick(false);
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
            return false;
        }
    };
    return SaveOrDropChanges(save, [this] { btnCancelClick(false); });
}

void TfrSupplyDetail::btnBackClick(bool FromButton)
{
    pnlMain->setEnabled(true);
    itemsGrid->setEnabled(true);
    // Forgets the last row and the vendor together, so the next first insert starts with a free
    // choice.
    m_hooks->last = {};
    SetVendorId(0);
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    ClientDataSet& billed = *dmMain->cdsSupplyInvoices;
    if (!billed.active())
        billed.open();
    SetBtns();
    // Sent last: it asks for the supply list in place of this frame, so nothing here is touched
    // afterwards.
    SalesUi::SendFrameCommand(this, SupplyListCommand);
}
