/*
 * Holds the screens for vendor parts and for pickup requests, each as a list frame and a record
 * frame over a shared dataset of dmSales. A list passes the command number of its record frame to
 * its base class and the record frame passes the list's number back; both work on the dataset's
 * current row, so a new row is appended before the record frame opens. Record frames let the user
 * start a missing part, vendor or shipper in the modal host, through startRow and then chooseNew.
 * The vendor part list borrows menu entries and the filter area of the main window, so its
 * destructor releases them and restores the dataset's filter.
 */
#include "purchasing/ui/VendPartFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SearchForm.h"
#include "inventory/ui/AssociatePartToVendForm.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/VendPartRules.h"
#include "reports/PickupPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <tuple>

namespace {
constexpr int VendPartDetailCommand = 14;
constexpr int VendPartListCommand = 15;
constexpr int PickupDetailCommand = 50;
constexpr int PickupListCommand = 51;

// A button on the row of a box of the frame's form: the box and its
// buttons share the row.
QPushButton* buttonBeside(QFormLayout* form, QWidget* box, const char* name, const char* caption)
{
    int row = -1;
    QFormLayout::ItemRole role{};
    // The row is read before the box is moved, as the form no longer knows the box afterwards.
    form->getWidgetPosition(box, &row, &role);
    QWidget* page = form->parentWidget();
    // A box still sitting directly on the page is in no holder yet. For the part box, BitBtn2
    // makes the holder and moves the box into it; BitBtn3 then finds that the box's parent is that
    // holder and just adds itself.
    QWidget* holder = box->parentWidget() != page ? box->parentWidget() : nullptr;
    if (!holder) {
        holder = new QWidget(page);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        form->removeWidget(box);
        line->addWidget(box, 1);
        form->setWidget(row, QFormLayout::FieldRole, holder);
    }
    auto* button = new QPushButton(QString::fromLatin1(caption), holder);
    button->setObjectName(QString::fromLatin1(name));
    holder->layout()->addWidget(button);
    return button;
}

void setRowField(ClientDataSet& row, const char* field, const QVariant& value)
{
    // A row already in insert or edit must go on as it is; edit is needed just from Browse.
    if (row.state() == DataSetState::Browse)
        row.edit();
    F(row, field).setValue(value);
}

// A record started in its list (key started) and entered in the modal
// host: once saved, that is in the list and no longer pending, the lookup
// shows it (read again when the save did not add it) and the row takes it.
void chooseNew(ClientDataSet& row, ClientDataSet& list, const char* key, const QVariant& started, ClientDataSet& lookup)
{
    const QString name = QString::fromLatin1(key);
    // Four signs of a finished save: a key was given, the list is back in Browse, no change waits,
    // and the key is found. If one of them fails, as after a cancelled entry, the calling record
    // keeps its old value.
    const bool saved = !started.isNull() && list.state() == DataSetState::Browse && list.changeCount() == 0
                       && list.locate(name, started);
    if (!saved)
        return;
    if (!lookup.active() || !lookup.locate(name, started)) {
        // A lookup with pending changes is not reread, so that they are not lost. Example: part
        // 120 is saved but missing from cdsPartLu; one refresh and a second locate follow, and
        // PART_ID becomes 120 in the row. If it is still missing, the row stays untouched.
        if (lookup.changeCount() == 0)
            lookup.active() ? lookup.refresh() : lookup.open();
        if (!lookup.locate(name, started))
            return;
    }
    setRowField(row, key, started);
}

// A new row started in the list; its key.
QVariant startRow(ClientDataSet& list, const char* key)
{
    if (!list.active())
        list.open();
    // The key is read straight after append, so the list has to number its new rows at that point;
    // a null key makes chooseNew do nothing.
    list.append();
    return F(list, key).value();
}
}

// ---- Vendor part record ----

TfrVendPartDetail::TfrVendPartDetail(QWidget* owner) : TRecordDetailFrame(*dmSales->cdsVendParts, VendPartListCommand, owner)
{
    setObjectName(QStringLiteral("frVendPartDetail"));
    QWidget* part = addLookup("Part No", "PART_ID", dmReport->cdsPartLu, "PART_ID", "DESCRIPTION");
    BitBtn2 = buttonBeside(Form, part, "BitBtn2", "...");
    BitBtn3 = buttonBeside(Form, part, "BitBtn3", "New part");
    QWidget* vendor = addLookup("Vendor No", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    BitBtn1 = buttonBeside(Form, vendor, "BitBtn1", "...");
    BitBtn5 = buttonBeside(Form, vendor, "BitBtn5", "New vendor");
    addEdit("Vendor Part #", "VENDOR_PART_ID");
    addEdit("Cost", "COST");
    // Not bound to a field: Edit1Exit turns its text into COST. The text 0 means nothing was
    // entered.
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Form->addRow(new QLabel(QStringLiteral("Cost per Vendor Unit"), this), Edit1);
    addLookup("Rating", "RATING", dmReport->cdsVendRates, "CODE", "DESCRIPTION");
    QWidget* units = addEdit("Quantity Per Vendor Unit", "QUANTITY_PER_VEND_UNIT");
    addEdit("Our Unit Cost", "NORMALIZED_COST");
    addEdit("Cost Date", "COST_DATE");
    addCheck("Discontinued", "SUSPENDED");
    addEdit("Notes Page", "REMARKS");
    // The part record comes with the inventory screens.
    BitBtn3->setVisible(FrameRegistry::IsRegistered(QStringLiteral("TfrInvPartDetail")));
    const std::pair<QPushButton*, void (TfrVendPartDetail::*)()> buttons[] = {
        {BitBtn1, &TfrVendPartDetail::BitBtn1Click},
        {BitBtn2, &TfrVendPartDetail::BitBtn2Click},
        {BitBtn3, &TfrVendPartDetail::BitBtn3Click},
        {BitBtn5, &TfrVendPartDetail::BitBtn5Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { Edit1Exit(); }); });
    // The cost depends on both the unit cost typed and the quantity per vendor unit, so leaving
    // either box works it out again.
    if (auto* box = qobject_cast<QLineEdit*>(units))
        connect(box, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { Edit1Exit(); }); });
    FinishConstruction();
}

bool TfrVendPartDetail::mayChangeRow()
{
    ClientDataSet& parts = DataSet();
    // An empty dataset passes only while its first row is being inserted; otherwise there is no
    // row to take the chosen key.
    return EditingIsAllowed && parts.active() && !parts.readOnly() && (!parts.isEmpty() || parts.state() == DataSetState::Insert);
}

void TfrVendPartDetail::BitBtn1Click()
{
    if (!mayChangeRow())
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    TfmSearch search(dmMis->sqlConn, window());
    DataSource types(dmReport->cdsVendTypes);
    // A result of 1 means a vendor was picked; with another result the row is not even put into
    // edit.
    if (search.Select(vendors, QStringLiteral("VENDORS;NAME;VENDOR_KIND"), &types) == 1)
        setRowField(DataSet(), "VENDOR_ID", search.KeyNo);
}

void TfrVendPartDetail::BitBtn2Click()
{
    if (!mayChangeRow())
        return;
    TfmPartSearch search(window());
    if (search.Select(0) == 1)
        setRowField(DataSet(), "PART_ID", search.PartId);
}

void TfrVendPartDetail::BitBtn3Click()
{
    const QString partFrame = QStringLiteral("TfrInvPartDetail");
    if (!mayChangeRow() || !fmHost || !FrameRegistry::IsRegistered(partFrame))
        return;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const bool wasInserting = dmMis->Inserting;
    // Inserting is raised for the time of the modal part entry and put back on the way out, also
    // after an exception, because the flag is shared between frames.
    dmMis->Inserting = true;
    const auto restore = qScopeGuard([wasInserting] { dmMis->Inserting = wasInserting; });
    const QVariant started = startRow(parts, "PART_ID");
    fmHost->Enter(partFrame, -1, QString());
    chooseNew(DataSet(), parts, "PART_ID", started, *dmReport->cdsPartLu);
}

void TfrVendPartDetail::BitBtn5Click()
{
    if (!mayChangeRow() || !fmHost)
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // The row is started before Enter so that the vendor frame opens on it, and its key is kept
    // because the list's cursor may have moved by the time Enter returns.
    const QVariant started = startRow(vendors, "VENDOR_ID");
    fmHost->Enter(QStringLiteral("TfrVendorDetail"), -1, QString());
    chooseNew(DataSet(), vendors, "VENDOR_ID", started, *dmReport->cdsVendLu);
}

bool TfrVendPartDetail::DecideEditingIsAllowed()
{
    return VendPartRules::EditingIsAllowed();
}

void TfrVendPartDetail::Edit1Exit()
{
    ClientDataSet& parts = DataSet();
    if (!parts.active() || (parts.isEmpty() && parts.state() != DataSetState::Insert) || parts.readOnly())
        return;
    const Field& units = F(parts, "QUANTITY_PER_VEND_UNIT");
    // With no quantity there is nothing to convert by, and an entry of 0 leaves a COST typed by
    // hand alone.
    if (units.isNull() || Edit1->text().trimmed() == QLatin1String("0"))
        return;
    try {
        const Money cost = VendPartRules::CostPerCompanyUnit(Edit1->text(), units.asMoney());
        if (parts.state() == DataSetState::Browse)
            parts.edit();
        F(parts, "COST").setAsMoney(cost);
    } catch (const AppError&) {
        // Back to 0 before the error goes on, so that leaving the box again does not raise it a
        // second time.
        Edit1->setText(QStringLiteral("0"));
        throw;
    }
}

// ---- Vendor part filter ----

TfrVendPartFilter::TfrVendPartFilter(ClientDataSet& list, QWidget* owner)
    : QWidget(owner), m_list(list), m_savedFilter(list.filter()), m_savedFiltered(list.filtered())
{
    setObjectName(QStringLiteral("frVendPartFilter"));
    const auto lookup = [this](const char* name, ClientDataSet* source, const char* key, const char* shown) {
        auto* box = new DBLookupComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        if (source) {
            if (!source->active())
                source->open();
            box->setListSource(new DataSource(source, box));
        }
        box->setKeyField(QString::fromLatin1(key));
        box->setListField(QString::fromLatin1(shown));
        return box;
    };
    dbluVendor = lookup("dbluVendor", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    dbluPart = lookup("dbluPart", dmReport->cdsPartLu, "PART_ID", "DESCRIPTION");
    cbKeepExisting = new QCheckBox(QStringLiteral("Keep existing filter"), this);
    // Offered when the list came with a filter of its own; its text and switch were saved in the
    // initializer list, before Apply can replace them.
    cbKeepExisting->setEnabled(!m_savedFilter.isEmpty());
    btnGo = new QPushButton(QStringLiteral("Apply"), this);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vendor"), this));
    layout->addWidget(dbluVendor, 1);
    layout->addWidget(new QLabel(QStringLiteral("Part"), this));
    layout->addWidget(dbluPart, 1);
    layout->addWidget(cbKeepExisting);
    layout->addWidget(btnGo);
    connect(btnGo, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGoClick(); }); });
    // A choice, or the Delete key emptying a box, applies again at once
    // while the panel is applied.
    for (DBLookupComboBox* box : {dbluVendor, dbluPart})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (btnGoDown)
                runFormAction([this] { Apply(); });
        });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TfrVendPartFilter::Apply()
{
    const QString expression = VendPartRules::FilterExpression(dbluVendor->keyValue(), dbluPart->keyValue());
    // The new expression replaces the whole filter instead of adding to it. An empty expression
    // switches filtering off, so that the whole list shows.
    m_list.setFilter(expression);
    m_list.setFiltered(!expression.isEmpty());
}

void TfrVendPartFilter::btnGoClick()
{
    // One button serves both ways. btnGoDown is set before Apply, and while it is set a new choice
    // in a box filters at once; after Clear, choices wait for the next press.
    if (!btnGoDown) {
        btnGoDown = true;
        btnGo->setText(TranslateMessageText(QStringLiteral("Clear")));
        Apply();
        return;
    }
    btnGoDown = false;
    btnGo->setText(TranslateMessageText(QStringLiteral("Apply")));
    // Clearing either brings back the filter the list had before the panel was made, or removes
    // filtering altogether.
    if (cbKeepExisting->isChecked()) {
        m_list.setFilter(m_savedFilter);
        m_list.setFiltered(m_savedFiltered);
    } else {
        m_list.setFilter(QString());
        m_list.setFiltered(false);
    }
}

// ---- Vendor part list ----

TfrVendParts::TfrVendParts(QWidget* owner) : TDocListFrame(*dmSales->cdsVendParts, VendPartDetailCommand, owner)
{
    setObjectName(QStringLiteral("frVendParts"));
    ClientDataSet& parts = DataSet();
    if (!parts.active())
        parts.open();
    // Kept for the destructor: the dataset is shared, and the filter panel changes its filter
    // while the list is up.
    m_savedFilter = parts.filter();
    m_savedFiltered = parts.filtered();
    addColumn("PART_ID", "Part No");
    addColumn("VENDOR_ID", "Vendor No");
    addColumn("VENDOR_PART_ID", "Vendor Part #");
    addColumn("COST", "Cost", true);
    addColumn("QUANTITY_PER_VEND_UNIT", "Quantity Per Vendor Unit", true);
    addColumn("SUSPENDED", "Discontinued");
    dbluVendor = new DBLookupComboBox(Panel1);
    dbluVendor->setObjectName(QStringLiteral("dbluVendor"));
    if (!dmReport->cdsVendLu->active())
        dmReport->cdsVendLu->open();
    dbluVendor->setListSource(new DataSource(dmReport->cdsVendLu, dbluVendor));
    dbluVendor->setKeyField(QStringLiteral("VENDOR_ID"));
    dbluVendor->setListField(QStringLiteral("NAME"));
    // No vendor at the start; givePart takes an index below 0 as no target.
    dbluVendor->setCurrentIndex(-1);
    static_cast<QBoxLayout*>(Panel1->layout())->insertWidget(0, dbluVendor, 1);
    BitBtn1 = addButton("BitBtn1", "creating advance options");
    c = addButton("c", "Associate part to");
    BitBtn1->hide();
    c->hide();
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { dbluVendorClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([] { AssociatePartsWithVendors(); }); });
    connect(c, &QPushButton::clicked, this, [this] { runFormAction([this] { cClick(); }); });
    // The menus are taken over just when this list really sits in the main window. In the modal
    // host m_book stays empty, which ToggleFilter and the destructor test before using it.
    if (fmMainAcc && owner && (owner == fmMainAcc || fmMainAcc->isAncestorOf(owner)))
        m_book = fmMainAcc;
    if (!m_book) {
        // Outside the workbook (the modal host) the panel stays in the list.
        Filter = new TfrVendPartFilter(parts, this);
        if (auto* layout = qobject_cast<QBoxLayout*>(this->layout()))
            layout->insertWidget(0, Filter);
        return;
    }
    TfmMainAcc& book = *m_book;
    m_sortByPart = ViewEntry(1);
    m_sortByVendor = ViewEntry(2);
    for (const auto& [entry, caption, order] : {std::tuple(m_sortByPart, "Sort by part", PartSort),
                                                std::tuple(m_sortByVendor, "Sort by vendor", VendorSort)}) {
        entry->setCheckable(true);
        entry->setChecked(false);
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const TSortedBy sortOrder = order;
        bindEntry(entry, QString::fromLatin1(caption), [this, sortOrder] { SortBy(sortOrder); });
    }
    ViewEntry(3)->setVisible(false);
    bindPreferencePage(QStringLiteral("TfrInvPref"));
    book.CurFilterFrame = nullptr;
    // The panel's parent is the main window's filter area, not this list, so the list's destructor
    // has to delete it itself.
    Filter = new TfrVendPartFilter(parts, book.pnlSearchFilter);
    Filter->hide();
    book.actFilter1->setCheckable(true);
    book.actFilter1->setChecked(false);
    bindEntry(book.actFilter1, QStringLiteral("Part/Vendor.."), [this] { ToggleFilter(); });
    for (QAction* entry : {book.actFilter2, book.actFilter3}) {
        entry->setText(QString());
        entry->setVisible(false);
    }
    const char* actions[] = {"creating advance options", "Duplicate Part data", "Set Part Maker", "Admin Part Financials"};
    // Entries 1 to 3 get their captions but stay hidden; entry 0 takes actions[0] below.
    for (int n = 1; n < 4; ++n) {
        book.ActionItems[n]->setText(captionText(QString::fromLatin1(actions[n])));
        book.ActionItems[n]->setVisible(false);
    }
    book.ActionItems[4]->setVisible(false);
    bindEntry(book.ActionItems[0], QString::fromLatin1(actions[0]), [] { AssociatePartsWithVendors(); });
}

TfrVendParts::~TfrVendParts()
{
    if (m_book) {
        TfmMainAcc& book = *m_book;
        // These entries belong to the main window and live on, so they are left unchecked and no
        // longer checkable for the next frame.
        for (QAction* entry : {m_sortByPart, m_sortByVendor, book.actFilter1}) {
            if (!entry)
                continue;
            entry->setChecked(false);
            entry->setCheckable(false);
        }
        // The area is hidden only if it shows this list's panel; another frame's filter is left
        // standing.
        if (book.CurFilterFrame == Filter) {
            book.CurFilterFrame = nullptr;
            book.pnlSearchFilter->hide();
        }
        if (QLayout* layout = book.pnlSearchFilter->layout())
            layout->removeWidget(Filter);
        delete Filter;
        Filter = nullptr;
    }
    ClientDataSet& parts = DataSet();
    // Done last, once a filter panel in the main window can no longer set the filter again.
    parts.setFilter(m_savedFilter);
    parts.setFiltered(m_savedFiltered);
}

void TfrVendParts::SortBy(TSortedBy order)
{
    QAction* chosen = order == PartSort ? m_sortByPart : m_sortByVendor;
    QAction* other = order == PartSort ? m_sortByVendor : m_sortByPart;
    // A marked entry chosen again stays as it is.
    if (SortedBy == order && chosen && chosen->property("marked").toBool()) {
        // The click has already flipped the check mark off, so it is put back.
        chosen->setChecked(true);
        return;
    }
    SortedBy = order;
    // The second field orders rows that share the first. Written part/vendor, the rows 5/9, 6/1
    // and 5/2 come as 5/2, 5/9, 6/1 when sorted by part, and as 6/1, 5/2, 5/9 when sorted by
    // vendor.
    DataSet().setIndexFieldNames(order == PartSort ? QStringLiteral("PART_ID;VENDOR_ID") : QStringLiteral("VENDOR_ID;PART_ID"));
    if (chosen) {
        chosen->setProperty("marked", true);
        chosen->setChecked(true);
    }
    if (other) {
        other->setProperty("marked", false);
        other->setChecked(false);
    }
}

void TfrVendParts::ToggleFilter()
{
    if (!m_book)
        return;
    TfmMainAcc& book = *m_book;
    QWidget* place = book.pnlSearchFilter;
    // Hiding the panel leaves the dataset's filter as it is; it is Clear in the panel that lifts
    // it.
    if (book.CurFilterFrame == Filter && !place->isHidden()) {
        book.actFilter1->setChecked(false);
        place->hide();
        book.CurFilterFrame = nullptr;
        return;
    }
    // The panel enters the shared area's layout at its first showing; later calls find it there.
    if (place->layout()->indexOf(Filter) < 0)
        place->layout()->addWidget(Filter);
    Filter->show();
    book.CurFilterFrame = Filter;
    book.actFilter1->setChecked(true);
    book.actFilter2->setChecked(false);
    book.actFilter3->setChecked(false);
    place->show();
}

void TfrVendParts::dbluVendorClick()
{
    givePart(true);
}

void TfrVendParts::cClick()
{
    givePart(false);
}

void TfrVendParts::givePart(bool askFirst)
{
    ClientDataSet& parts = DataSet();
    if (parts.isEmpty() || dbluVendor->currentIndex() < 0)
        return;
    // The right is tested before any question, so a refused user is not asked to confirm first.
    if (!VendPartRules::EditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("Not allowed"));
        return;
    }
    const int vendor = dbluVendor->keyValue().toInt();
    const QString name = dmReport->cdsVendLu->lookup(QStringLiteral("VENDOR_ID"), vendor, QStringLiteral("NAME")).toString();
    // The answer is a vendor id: 0 or less means no vendor was settled on, and the part is left as
    // it is. askFirst is true for a choice in the box and false for the button.
    const int target = VendPartRules::ChooseVendorForPart(vendor, name, dbluVendor->currentText(), askFirst);
    if (target > 0)
        VendPartRules::GivePartToVendor(parts, target);
}

void TfrVendParts::btnNewClick()
{
    if (RefuseDbAdmin())
        return;
    if (!VendPartRules::EditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("Not allowed"));
        return;
    }
    // The row is appended before the command, as the record frame works on the dataset's current
    // row and would otherwise open on the old one.
    DataSet().append();
    SendCommand(VendPartDetailCommand);
}

void TfrVendParts::btnEditClick()
{
    if (RefuseDbAdmin() || DataSet().isEmpty())
        return;
    SendCommand(VendPartDetailCommand);
}

// ---- Pickup request record ----

TfrPicupReqDetail::TfrPicupReqDetail(QWidget* owner) : TRecordDetailFrame(*dmSales->cdsPickupReq, PickupListCommand, owner)
{
    setObjectName(QStringLiteral("frPicupReqDetail"));
    addEdit("Pickup Request", "PICK_UP_ID", true);
    DBLookupComboBox2 = static_cast<DBLookupComboBox*>(addLookup("Order No", "ORDER_ID", dmSales->cdsPurOrders, "ORDER_ID", "ORDER_ID"));
    QWidget* agent = addLookup("Shipper", "SHIPER_ID", dmReport->cdsShiperLu, "SHIPER_ID", "COMPANY");
    BitBtn5 = buttonBeside(Form, agent, "BitBtn5", "New shipping agent");
    addEdit("Date", "ENTRY_DATE");
    addEdit("Weight", "WEIGHT");
    addEdit("Dimensions", "DIMENSIONS");
    addEdit("Remarks", "REMARKS");
    addEdit("Logging Reference", "INTERNAL_REF");
    lblShipTo = new QLabel(this);
    lblShipTo->setObjectName(QStringLiteral("lblShipTo"));
    lblShipFrom = new QLabel(this);
    lblShipFrom->setObjectName(QStringLiteral("lblShipFrom"));
    Form->addRow(new QLabel(QStringLiteral("Ship To:"), this), lblShipTo);
    Form->addRow(new QLabel(QStringLiteral("Ship From:"), this), lblShipFrom);
    // Qt sends activated for a choice made by the user, not for a value set in code, so the
    // addresses and the reference follow the user's own pick.
    connect(DBLookupComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { DBLookupComboBox2Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn5Click(); }); });
    FinishConstruction();
}

void TfrPicupReqDetail::BitBtn5Click()
{
    ClientDataSet& request = DataSet();
    // A closed, read-only or empty dataset could not take the new shipper, so none is started; a
    // first row being inserted counts as a row.
    if (!EditingIsAllowed || !fmHost || !request.active() || request.readOnly()
        || (request.isEmpty() && request.state() != DataSetState::Insert))
        return;
    ClientDataSet& agents = *dmSales->cdsShipers;
    const QVariant started = startRow(agents, "SHIPER_ID");
    fmHost->Enter(QStringLiteral("TfrShiperDetail"), -1, captionText(QStringLiteral("Add/Edit Shipper Information")));
    fmHost->setWindowTitle(QString());
    chooseNew(request, agents, "SHIPER_ID", started, *dmReport->cdsShiperLu);
}

TfrPicupReqDetail::~TfrPicupReqDetail()
{
    // The purchase order list is shared, so a filter left on it here would hide orders from the
    // next screen.
    if (dmSales->cdsPurOrders->active()) {
        dmSales->cdsPurOrders->setFilter(QString());
        dmSales->cdsPurOrders->setFiltered(false);
    }
}

bool TfrPicupReqDetail::DecideEditingIsAllowed()
{
    return VendPartRules::PickupEditingIsAllowed(DataSet());
}

void TfrPicupReqDetail::DBLookupComboBox2Click()
{
    ClientDataSet& request = DataSet();
    const TPickupAddresses addresses = PickupAddresses(F(request, "ORDER_ID").value());
    lblShipTo->setText(addresses.shipTo.join(u'\n'));
    lblShipFrom->setText(addresses.shipFrom.join(u'\n'));
    // A reference is made just for a request still being inserted; choosing another order for an
    // existing one updates the address labels and keeps its INTERNAL_REF.
    if (addresses.found && request.state() == DataSetState::Insert) {
        // Moves cdsBranches to the user's branch; PICKUP_PREFIX is read from the current row right
        // after, so the order matters.
        dmMis->LocateCurUserBranch();
        F(request, "INTERNAL_REF")
            .setAsString(PurOrderRules::GeneratedReference(addresses.orderRef,
                                                           dmMis->cdsBranches->fieldByName(QStringLiteral("PICKUP_PREFIX")).asString(),
                                                           F(request, "PICK_UP_ID").asLargeInt()));
    }
}

// ---- Pickup request list ----

TfrPickupReq::TfrPickupReq(QWidget* owner) : TDocListFrame(*dmSales->cdsPickupReq, PickupDetailCommand, owner)
{
    setObjectName(QStringLiteral("frPickupReq"));
    // An already open dataset is used as it is, with its current row and pending changes.
    if (!DataSet().active())
        DataSet().open();
    bindEntry(FileEntry(4), QStringLiteral("Print pickup request"), [] { PrintPickUpRequest(false); });
    bindEntry(FileEntry(5), QStringLiteral("Print pickup request List"), PrintList(PurchasingFamily, "Pickup Request List"));
    addColumn("PICK_UP_ID", "Pickup Request");
    addColumn("ORDER_ID", "Order No");
    addColumn("Shiper", "Shipper");
    addColumn("ENTRY_DATE", "Date");
    addColumn("INTERNAL_REF", "Logging Reference");
    addColumn("REMARKS", "Remarks");
}
