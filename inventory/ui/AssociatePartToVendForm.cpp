/*
 * Lets the user pair parts with vendors and creates the records for the chosen pairs. The dialog
 * shows two lists through cursors of its own, each narrowed by two code boxes whose changes
 * rebuild that list's filter. Create only closes the dialog as accepted; the writing happens
 * afterwards, when CreateChosenPairs takes a snapshot with Choice, asks if PartVendors wants it
 * and passes the pairs on. The dialog must therefore still exist after exec returns, since its
 * grids, cursors and check boxes are read then.
 */
#include "inventory/ui/AssociatePartToVendForm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// A cursor of its own on a shared list, on the list's current row.
ClientDataSet* ownCursor(ClientDataSet& list, QObject* owner)
{
    // The shared list is opened on first need, because the clone takes its rows from it.
    if (!list.active())
        list.open();
    auto* cursor = new ClientDataSet(owner);
    cursor->cloneCursor(list, false);
    // Filter text and flag are both cleared, so the cursor starts from the whole list whatever
    // filter the shared one has. Filters set later belong to this cursor and leave other users of
    // the list alone.
    cursor->setFilter(QString());
    cursor->setFiltered(false);
    return cursor;
}

// Builds a read-only grid with one column over the rows. Multiple selection is on because Choice
// collects the selected rows as well as the current one. The data source is owned by the grid and
// goes with it.
DBGrid* listGrid(QWidget* parent, const char* name, ClientDataSet* rows, const char* field, const char* title)
{
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setReadOnly(true);
    grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles | DBGrid::Option::MultiSelect);
    grid->setDataSource(new DataSource(rows, grid));
    grid->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    return grid;
}

// Builds a box that shows DESCRIPTION and yields CODE. The codes may be null, in which case the
// box has no list and adds no condition.
DBLookupComboBox* codeBox(QWidget* parent, const char* name, ClientDataSet* codes)
{
    auto* box = new DBLookupComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (codes) {
        if (!codes->active())
            codes->open();
        box->setListSource(new DataSource(codes, box));
    }
    box->setKeyField(QStringLiteral("CODE"));
    box->setListField(QStringLiteral("DESCRIPTION"));
    // Nothing is chosen at first, so the box does not narrow its list until the user picks a code.
    box->setCurrentIndex(-1);
    return box;
}

// "FIELD = code" for a code chosen above -1, else none.
QString codeCondition(const char* field, const DBLookupComboBox* box)
{
    const QVariant code = box->keyValue();
    // Code 0 is a real choice and does filter; only null and negative codes mean no condition.
    if (code.isNull() || code.toInt() < 0)
        return {};
    return FilterBuilder::equals(QString::fromLatin1(field), code.toInt()).text();
}

// The conditions joined with " and ", the empty ones left out.
QString joined(const QStringList& conditions)
{
    QStringList kept;
    for (const QString& condition : conditions)
        if (!condition.isEmpty())
            kept << condition;
    return kept.join(QStringLiteral(" and "));
}

// Turns bookmarks into key values, in the order of the marks. A mark for which recNoOf gives no
// positive number is left out, so the result can be shorter than the selection.
template <class Key>
QList<Key> keysOf(ClientDataSet& rows, const char* field, const QList<Bookmark>& marks)
{
    QList<Key> keys;
    const Field& key = rows.fieldByName(QString::fromLatin1(field));
    for (const Bookmark& mark : marks)
        if (const int recNo = rows.recNoOf(mark); recNo > 0)
            keys.append(Key(rows.valueAt(recNo, key).toLongLong()));
    return keys;
}

// Collects the key of each row the cursor counts. Rows are read by record number, which runs from
// 1 to recordCount inclusive, instead of stepping through the cursor.
template <class Key>
QList<Key> listed(ClientDataSet& rows, const char* field)
{
    QList<Key> keys;
    const Field& key = rows.fieldByName(QString::fromLatin1(field));
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        keys.append(Key(rows.valueAt(recNo, key).toLongLong()));
    return keys;
}

// Key of the row the cursor stands on; 0 stands for no row, when the list is empty.
template <class Key>
Key current(ClientDataSet& rows, const char* field)
{
    return rows.isEmpty() ? Key(0) : Key(rows.fieldByName(QString::fromLatin1(field)).asLargeInt());
}
}

// dmMain and dmSales are used without a test and must exist before the dialog is made, while
// dmReport may be null and then only leaves the code boxes without lists. The cursors are made in
// the initialiser list because the grids are built on them.
TfmAssociatePartToVend::TfmAssociatePartToVend(QWidget* parent)
    : LanguageDialog(parent), m_parts(ownCursor(*dmMain->cdsInvParts, this)), m_vendors(ownCursor(*dmSales->cdsVendors, this))
{
    setObjectName(QStringLiteral("fmAssociatePartToVend"));
    setWindowTitle(QStringLiteral("Associate Part To Vendor Form"));
    grdParts = listGrid(this, "grdParts", m_parts, "DESCRIPTION", "Description");
    grdVendors = listGrid(this, "grdVendors", m_vendors, "NAME", "Name");
    dbluPartType = codeBox(this, "dbluPartType", dmReport ? dmReport->cdsPartTypes : nullptr);
    dbluPartField = codeBox(this, "dbluPartField", dmReport ? dmReport->cdsPartFields : nullptr);
    dbluVendType = codeBox(this, "dbluVendType", dmReport ? dmReport->cdsVendTypes : nullptr);
    dbluVendField = codeBox(this, "dbluVendField", dmReport ? dmReport->cdsVendFields : nullptr);
    cbCurPartOnly = new QCheckBox(QStringLiteral("Current selected part only"), this);
    cbCurPartOnly->setObjectName(QStringLiteral("cbCurPartOnly"));
    cbCurVendOnly = new QCheckBox(QStringLiteral("Current selected vendor only"), this);
    cbCurVendOnly->setObjectName(QStringLiteral("cbCurVendOnly"));
    // Both boxes start checked, so widening the choice beyond the current part or vendor takes a
    // deliberate click.
    for (QCheckBox* box : {cbCurPartOnly, cbCurVendOnly})
        box->setChecked(true);
    btnCreate = new QPushButton(QStringLiteral("Create"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QGridLayout(this);
    const auto labelled = [this, layout](int row, int column, const char* caption, QWidget* box) {
        layout->addWidget(new QLabel(QString::fromLatin1(caption), this), row, column);
        layout->addWidget(box, row, column + 1);
    };
    labelled(0, 0, "Part type", dbluPartType);
    labelled(1, 0, "Part field", dbluPartField);
    labelled(0, 2, "Vendor Type", dbluVendType);
    labelled(1, 2, "Vendor Field", dbluVendField);
    layout->addWidget(grdParts, 2, 0, 1, 2);
    layout->addWidget(grdVendors, 2, 2, 1, 2);
    layout->addWidget(cbCurPartOnly, 3, 0, 1, 2);
    layout->addWidget(cbCurVendOnly, 3, 2, 1, 2);
    // The row counter moves on with each line of text, which puts the buttons directly below the
    // last one.
    int row = 4;
    for (const char* line : {"Records will be created for each part and each vendor. Parts and vendors can be reduced",
                             "and records will be created only for the displayed parts or vendors. One part can be associated",
                             "to one vendor or to many vendors if the check box is checked. This is true for vendor also."})
        layout->addWidget(new QLabel(QString::fromLatin1(line), this), row++, 0, 1, 4);
    layout->addWidget(btnCreate, row, 2);
    layout->addWidget(btnCancel, row, 3);
    layout->setRowStretch(2, 1);
    // Connected only after the boxes are set up, so filling them does not run the filters.
    for (DBLookupComboBox* box : {dbluPartType, dbluPartField})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { FilterParts(); }); });
    for (DBLookupComboBox* box : {dbluVendType, dbluVendField})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { FilterVendors(); }); });
    // Nothing is written here; the caller acts on the accepted result.
    connect(btnCreate, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has run the filters yet, so they are applied once by hand. Without this the part
    // list would show parts of other groups until a box was changed.
    FilterParts();
    FilterVendors();
    resize(720, 520);
}

TfmAssociatePartToVend::~TfmAssociatePartToVend() = default;

// Rebuilds the part filter from both boxes at once, so changing one keeps the other's condition.
// With field 2 and type 3 chosen, a part must have PART_GROUP 1, PART_FIELD 2 and PART_TYPE 3.
void TfmAssociatePartToVend::FilterParts()
{
    PartTypeFilter = codeCondition("PART_TYPE", dbluPartType);
    PartFieldFilter = codeCondition("PART_FIELD", dbluPartField);
    // Only vendor parts are paired with vendors.
    m_parts->setFilter(joined({FilterBuilder::equals(QStringLiteral("PART_GROUP"), 1).text(), PartFieldFilter, PartTypeFilter}));
    // Filtering stays on even with no code chosen, since the group condition is always there.
    m_parts->setFiltered(true);
}

void TfmAssociatePartToVend::FilterVendors()
{
    VendTypeFilter = codeCondition("VENDOR_KIND", dbluVendType);
    VendFieldFilter = codeCondition("VENDOR_FIELD", dbluVendField);
    const QString conditions = joined({VendFieldFilter, VendTypeFilter});
    m_vendors->setFilter(conditions);
    // Vendors have no fixed condition: with neither code chosen the text is empty and filtering is
    // switched off, which lists them all.
    m_vendors->setFiltered(!conditions.isEmpty());
}

// Copies selection, current row, listed rows and check boxes into a plain value without deciding
// between them; PartVendors does that. Part keys are 64-bit, vendor keys int. The listed keys
// follow the filters in force at the time of the call.
PartVendors::TChoice TfmAssociatePartToVend::Choice() const
{
    PartVendors::TChoice choice;
    choice.SelectedParts = keysOf<qint64>(*m_parts, "PART_ID", grdParts->selectedRows());
    choice.SelectedVendors = keysOf<int>(*m_vendors, "VENDOR_ID", grdVendors->selectedRows());
    choice.CurrentPart = current<qint64>(*m_parts, "PART_ID");
    choice.CurrentVendor = current<int>(*m_vendors, "VENDOR_ID");
    choice.ListedParts = listed<qint64>(*m_parts, "PART_ID");
    choice.ListedVendors = listed<int>(*m_vendors, "VENDOR_ID");
    choice.CurrentVendorOnly = cbCurVendOnly->isChecked();
    choice.CurrentPartOnly = cbCurPartOnly->isChecked();
    return choice;
}

// Creates the records for the dialog's choice and returns what AddPairs gives, or 0 when the user
// says no. The choice is taken once, so the question and the pairs rest on the same rows.
int CreateChosenPairs(const TfmAssociatePartToVend& dialog)
{
    const PartVendors::TChoice choice = dialog.Choice();
    if (PartVendors::AsksFirst(choice)) {
        // The question counts the listed rows, not the selected ones: 3 parts and 4 vendors
        // announce 3 * 4 = 12 records.
        const qsizetype parts = choice.ListedParts.size();
        const qsizetype vendors = choice.ListedVendors.size();
        const QString question = QString::number(parts) + TranslateMessageText(QStringLiteral(" parts will be set for "))
                                 + QString::number(vendors)
                                 + TranslateMessageText(QStringLiteral(" vendors. Total records to be created = "))
                                 + QString::number(parts * vendors) + TranslateMessageText(QStringLiteral(" Continue?"));
        if (!Dialogs::instance().askYesNo({}, question))
            return 0;
    }
    // The second value returned with the pairs is handed on to AddPairs unchanged.
    const auto [pairs, apply] = PartVendors::ChosenPairs(choice);
    return PartVendors::AddPairs(pairs, apply);
}

// Runs the whole exchange modally. Any result but Accepted ends it with nothing created, and the
// number of records is not passed on to the caller.
void AssociatePartsWithVendors()
{
    TfmAssociatePartToVend dialog;
    if (dialog.exec() == QDialog::Accepted)
        CreateChosenPairs(dialog);
}
