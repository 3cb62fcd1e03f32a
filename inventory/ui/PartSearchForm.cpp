/*
 * Lets the user find a part by ordering, moving through and filtering one dataset,
 * m_list->Parts(), which TPartSearchList loads. Select calls Prepare to load the list for a vendor
 * and then shows the dialog modally. The dataset's scroll and open events refill the vendor panel,
 * so it follows the current row. OK, Cancel and closing the window all pass through done, which
 * records the part and vendor; a caller reads them after Select returns.
 */
#include "inventory/ui/PartSearchForm.h"

#include "inventory/PartRecord.h"
#include "inventory/PartSearch.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "sales/SalesDm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QScopeGuard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The longest words the word search takes: with every character escaped
// and the two wildcards the pattern stays within its parameter.
constexpr int WordsLength = 400;

QPushButton* namedButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit* namedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
}

TfmPartSearch::TfmPartSearch(QWidget* parent)
    : LanguageDialog(parent), m_list(new TPartSearchList(dmMis->sqlConn, this)), m_source(new DataSource(this))
{
    setObjectName(QStringLiteral("fmPartSearch"));
    setWindowTitle(QStringLiteral("Search Form"));
    edDescription = namedEdit(this, "edDescription");
    edMakerNo = namedEdit(this, "edMakerNo");
    edWords = namedEdit(this, "edWords");
    edWords->setMaxLength(WordsLength);
    dbluPartType = new DBLookupComboBox(this);
    dbluPartType->setObjectName(QStringLiteral("dbluPartType"));
    // Without the report data module the type box simply has no list. The box is the parent of its
    // data source, which goes with it.
    if (ClientDataSet* types = dmReport ? dmReport->cdsPartTypes : nullptr) {
        if (!types->active())
            types->open();
        dbluPartType->setListSource(new DataSource(types, dbluPartType));
    }
    dbluPartType->setKeyField(QStringLiteral("CODE"));
    dbluPartType->setListField(QStringLiteral("DESCRIPTION"));
    dbluPartType->setCurrentIndex(-1);
    btnSearch = namedButton(this, "btnSearch", "Search");
    btnSearch->setEnabled(false);
    btnReset = namedButton(this, "btnReset", "Reset");
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    DBGrid1->setDataSource(m_source);
    for (const auto& [field, title] : {std::pair{"PART_ID", "Part id"}, std::pair{"PART_BAR_CODE", "Bar Code"},
                                       std::pair{"DESCRIPTION", "Description"}})
        DBGrid1->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    btnOk = namedButton(this, "btnOk", "&OK");
    btnOk->setDefault(true);
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnNewPart = namedButton(this, "btnNewPart", "New part");
    btnNewPart->setVisible(false);
    pnlVendors = new QGroupBox(QStringLiteral("Part vendor names"), this);
    pnlVendors->setObjectName(QStringLiteral("pnlVendors"));
    lstVendors = new QListWidget(pnlVendors);
    lstVendors->setObjectName(QStringLiteral("lstVendors"));
    (new QVBoxLayout(pnlVendors))->addWidget(lstVendors);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Enter Description"), this), 0, 0);
    boxes->addWidget(edDescription, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Vendor no"), this), 0, 2);
    boxes->addWidget(edMakerNo, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Part type"), this), 1, 0);
    boxes->addWidget(dbluPartType, 1, 1);
    auto* words = new QHBoxLayout;
    words->addWidget(edWords, 1);
    words->addWidget(btnSearch);
    words->addWidget(btnReset);
    boxes->addLayout(words, 1, 2, 1, 2);
    auto* lists = new QHBoxLayout;
    lists->addWidget(DBGrid1, 3);
    lists->addWidget(pnlVendors, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNewPart);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    ClientDataSet& parts = m_list->Parts();
    m_source->setDataSet(&parts);
    parts.afterScroll = [this](ClientDataSet&) { runFormAction([this] { FillPartVendors(); }); };
    // Opening runs the same handler as moving, so the panel also fits the row that is current
    // straight after a load.
    parts.afterOpen = parts.afterScroll;
    for (QLineEdit* box : {edDescription, edMakerNo})
        box->installEventFilter(this);
    connect(edDescription, &QLineEdit::textChanged, this,
            [this](const QString& text) { runFormAction([this, text] { findFrom("DESCRIPTION", text); }); });
    connect(edMakerNo, &QLineEdit::textChanged, this,
            [this](const QString& text) { runFormAction([this, text] { findFrom("PART_MAKER_ID", text); }); });
    connect(edWords, &QLineEdit::textChanged, this, [this] { setSearchButton(); });
    connect(dbluPartType, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { PartTypeChanged(); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSearchClick(); }); });
    connect(btnReset, &QPushButton::clicked, this, [this] { runFormAction([this] { btnResetClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, &TfmPartSearch::SelectCurrent);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNewPart, &QPushButton::clicked, this, [this] { runFormAction([this] { newPart(); }); });
    DBGrid1->onDblClick = [this](DBGrid&) { SelectCurrent(); };
    resize(760, 440);
}

TfmPartSearch::~TfmPartSearch()
{
    // The list is not deleted here, so its dataset can still exist after this body has run. Its
    // handlers capture this dialog and are removed first; a later scroll or open would otherwise
    // call into a half-destroyed object.
    ClientDataSet& parts = m_list->Parts();
    parts.afterScroll = nullptr;
    parts.afterOpen = nullptr;
    m_source->setDataSet(nullptr);
}

void TfmPartSearch::Prepare(int Vendor)
{
    // Kept because done prefers this vendor to the one picked in the panel, and newPart loads the
    // list for it again.
    VendorId = Vendor;
    m_list->Select(Vendor);
    PartSql = m_list->PartSql();
    // The boxes take no more than their fields hold.
    for (const auto& [box, field] : {std::pair{edDescription, "DESCRIPTION"}, std::pair{edMakerNo, "PART_MAKER_ID"}})
        if (const int size = m_list->Parts().fieldByName(QString::fromLatin1(field)).size(); size > 0)
            box->setMaxLength(size);
    // The name is looked up only when the vendor list is already open; otherwise the panel's title
    // is left empty.
    const QString vendorName = Vendor > 0 && dmSales && dmSales->cdsVendors->active()
                                   ? dmSales->cdsVendors->lookup(QStringLiteral("VENDOR_ID"), Vendor, QStringLiteral("NAME")).toString()
                                   : QString();
    pnlVendors->setTitle(Vendor > 0 ? vendorName : captionText(QStringLiteral("Part vendor names")));
    btnNewPart->setVisible(offersNewPart());
}

int TfmPartSearch::Select(int Vendor)
{
    PartId = 0;
    PartVendId = 0;
    Prepare(Vendor);
    setWindowTitle(captionText(QStringLiteral("Select record")));
    // done fills PartId after Cancel too, so the caller must go by the result: 1 for OK, 2 for any
    // other ending.
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfmPartSearch::findFrom(const char* field, const QString& text)
{
    ClientDataSet& parts = m_list->Parts();
    // Empty text leaves the current row alone. This matters when eventFilter clears the maker's
    // number box: that raises textChanged with empty text, which must not move the list.
    if (text.isEmpty() || parts.isEmpty())
        return;
    // With PartialKey the text has to match only the beginning of the field, so "bo" can find
    // "Bolt".
    parts.locate(QString::fromLatin1(field), text, LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

bool TfmPartSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a box, not typing in it, changes the order, so the list is already sorted by the
    // field that findFrom then searches. The event is passed on afterwards, and the box takes the
    // focus as usual.
    if (event->type() == QEvent::FocusIn && (watched == edDescription || watched == edMakerNo)) {
        edMakerNo->clear();
        runFormAction([this, watched] {
            m_list->Parts().setIndexFieldNames(watched == edDescription ? QStringLiteral("DESCRIPTION")
                                                                        : QStringLiteral("PART_MAKER_ID"));
        });
    }
    return LanguageDialog::eventFilter(watched, event);
}

void TfmPartSearch::setSearchButton()
{
    btnSearch->setEnabled(!edWords->text().isEmpty() && dbluPartType->isEnabled());
}

void TfmPartSearch::PartTypeChanged()
{
    ClientDataSet& parts = m_list->Parts();
    const QVariant type = dbluPartType->keyValue();
    // A null key means no type is chosen: filtering is switched off and its text cleared, so the
    // rows of other types show again.
    if (type.isNull()) {
        parts.setFiltered(false);
        parts.setFilter(QString());
        return;
    }
    // On a change from one type to another filtering is already on, and only the condition is
    // replaced; the parts are not loaded again.
    parts.setFilter(FilterBuilder::equals(QStringLiteral("PART_TYPE"), type).text());
    parts.setFiltered(true);
}

void TfmPartSearch::btnSearchClick()
{
    // The button is disabled while the box is empty, but this method is public and can be called
    // without it.
    if (!edWords->text().isEmpty())
        m_list->FindWords(edWords->text());
}

void TfmPartSearch::btnResetClick()
{
    m_list->Reset();
}

void TfmPartSearch::FillPartVendors()
{
    // Cleared before the checks, so a closed or empty list does not keep showing the vendors of
    // the part before.
    lstVendors->clear();
    ClientDataSet& parts = m_list->Parts();
    if (!parts.active() || parts.isEmpty())
        return;
    for (const TPartSearchList::TPartVendor& vendor :
         m_list->PartVendors(parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt())) {
        // Constructing the item with the list adds it there and gives the list ownership. The id
        // travels in UserRole, where done reads it back, since the line's text is only the name.
        auto* line = new QListWidgetItem(vendor.Name, lstVendors);
        line->setData(Qt::UserRole, vendor.VendorId);
    }
}

// Serves both OK and a double click. HostCds is moved here and not in done, so Cancel leaves the
// caller's list where it was. An empty list is accepted as well, and PartId is then 0.
void TfmPartSearch::SelectCurrent()
{
    ClientDataSet& parts = m_list->Parts();
    if (HostCds && parts.hasRows())
        HostCds->locate(QStringLiteral("PART_ID"), parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt());
    accept();
}

void TfmPartSearch::done(int result)
{
    // Read before the base class ends the dialog, while the row and the panel's line are still
    // those the user sees.
    ClientDataSet& parts = m_list->Parts();
    PartId = parts.hasRows() ? parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt() : 0;
    const QListWidgetItem* vendor = lstVendors->currentItem();
    // A vendor given to Select wins: with VendorId 7 the result is 7 whatever is marked in the
    // panel. With 0 it is the id of the marked line, or 0. The selection is tested too, because a
    // list can have a current line that is not selected.
    PartVendId = VendorId >= 1 ? VendorId : vendor && vendor->isSelected() ? vendor->data(Qt::UserRole).toLongLong() : 0;
    LanguageDialog::done(result);
}

void TfmPartSearch::newPart()
{
    if (!fmHost || !offersNewPart())
        return;
    ClientDataSet& parts = dmMain->cdsInvParts->opened();
    // A row still being edited or inserted in the shared part list is dropped before the new one
    // is added.
    if (parts.state() != DataSetState::Browse)
        parts.cancel();
    // The guard puts back the earlier value, not plain false, and does so on an exception as well;
    // a caller that had already set the flag finds it still set.
    const bool wasInserting = dmMis->Inserting;
    dmMis->Inserting = true;
    const auto restore = qScopeGuard([wasInserting] { dmMis->Inserting = wasInserting; });
    parts.setReadOnly(false);
    parts.append();
    // The key is noted now because the row may be gone, or another one current, once the record
    // has been closed; it is the only way to find this part again.
    const qint64 made = parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt();
    fmHost->Enter(Tag, -1, QString());
    // A part the record did not save is not left half made.
    if (parts.state() == DataSetState::Insert)
        parts.cancel();
    // Both tests are needed: a cancelled part leaves no pending change but is not found, while one
    // still waiting to be applied is found but counts as a change.
    const bool saved = parts.changeCount() == 0 && parts.locate(QStringLiteral("PART_ID"), made);
    // The search list is a dataset of its own, apart from cdsInvParts, so it is loaded again
    // before the new part can be looked for in it.
    Prepare(VendorId);
    if (saved)
        m_list->Parts().locate(QStringLiteral("PART_ID"), made);
}

// Asked by Prepare to show the button and again by newPart when it is clicked. Tag must therefore
// be set before Select or Prepare, or the button stays hidden.
bool TfmPartSearch::offersNewPart() const
{
    return !Tag.isEmpty() && FrameRegistry::IsRegistered(Tag) && PartRecord::EditingIsAllowed();
}
