/*
 * Lets the user mark vendors in a grid, narrow the grid by vendor type and field, and hand the
 * marked ids to the caller. The marks live in the Selected field of a dataset owned by dmSales,
 * not in the dialog, so the grid, the buttons and SelectedVendors all work on the same rows and
 * the same cursor. The constructor only builds and connects the controls; FillList supplies the
 * rows and has to run before there is anything to mark. The running total is kept as text in
 * edTotalSelected, so code that changes a mark must also call count.
 */
#include "purchasing/ui/VendorSelectionDialog.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ClientDataSet& list()
{
    return *dmSales->cdsSelectVendForRfq;
}

// Item 0 is a blank entry that stands for "no filter", which is why ApplyFilter tests for an index
// above 0. The other items show the description and carry the code as item data. With a null
// dataset the box keeps just the blank entry.
void fillCodes(QComboBox* box, ClientDataSet* codes)
{
    box->clear();
    box->addItem(QString(), QVariant());
    if (!codes)
        return;
    if (!codes->active())
        codes->open();
    // Rows are numbered from 1, so the loop runs up to and including recordCount.
    for (int row = 1; row <= codes->recordCount(); ++row)
        box->addItem(codes->valueAt(row, codes->fieldByName(QStringLiteral("DESCRIPTION"))).toString(),
                     codes->valueAt(row, codes->fieldByName(QStringLiteral("CODE"))));
}

// The Delete key empties a filter box.
class ClearOnDelete : public QObject {
public:
    // The box becomes the parent of this object, so the filter is destroyed together with the box
    // and needs no other owner.
    ClearOnDelete(QComboBox* box, std::function<void()> changed) : QObject(box), m_changed(std::move(changed))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // Setting the index from code does not emit activated, the signal the dialog listens
            // to, so m_changed must be called here or the grid would keep the old filter.
            // Returning true then stops the key from reaching the box; other events pass through.
            static_cast<QComboBox*>(watched)->setCurrentIndex(0);
            m_changed();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};

// Writes the mark to the current row, so the caller must have placed the cursor on a row first. It
// does not touch the total.
void setSelected(ClientDataSet& vendors, bool selected)
{
    vendors.edit();
    F(vendors, "Selected").setAsBoolean(selected);
    vendors.post();
}
}

VendorSelectionDialog::VendorSelectionDialog(QWidget* parent) : LanguageDialog(parent)
{
    setWindowTitle(QStringLiteral("RFQ Generation Vendor Selection Form"));
    m_list = new DataSource(&list(), this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_list);
    // Only these three columns are shown; the rows also hold Kind and Field, which serve the
    // filter alone.
    for (const char* field : {"Selected", "VendorId", "Name"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    btnSelAll = new QPushButton(QStringLiteral("Select all records"), this);
    btnUnSelAll = new QPushButton(QStringLiteral("UnSelect all records"), this);
    // The text must be a number from the start, because count parses it back; read-only keeps the
    // user from typing something else.
    edTotalSelected = new QLineEdit(QStringLiteral("0"), this);
    edTotalSelected->setReadOnly(true);
    comKind = new QComboBox(this);
    comField = new QComboBox(this);
    btnGenerate = new QPushButton(QStringLiteral("&Generate"), this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Vendor type"), this));
    filters->addWidget(comKind, 1);
    filters->addWidget(new QLabel(QStringLiteral("Vendor field"), this));
    filters->addWidget(comField, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelAll);
    buttons->addWidget(btnUnSelAll);
    buttons->addWidget(edTotalSelected);
    buttons->addStretch();
    buttons->addWidget(btnGenerate);
    // This layout is left empty here and sits above the filters, leaving a place for further
    // controls at the top of the dialog.
    Options = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Options);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    fillCodes(comKind, dmReport->cdsVendTypes);
    fillCodes(comField, dmReport->cdsVendFields);

    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { DBGrid1DblClick(); }); };
    connect(btnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSelAllClick(); }); });
    connect(btnUnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUnSelAllClick(); }); });
    connect(btnGenerate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGenerateClick(); }); });
    for (QComboBox* box : {comKind, comField}) {
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { ApplyFilter(); }); });
        new ClearOnDelete(box, [this] { ApplyFilter(); });
    }
}

// Copies the vendors into the selection dataset when it has no rows; rows already there are kept.
// The dataset is created in memory on first use, while the vendor source is opened if needed.
void VendorSelectionDialog::FillList()
{
    ClientDataSet& vendors = list();
    if (!vendors.active())
        vendors.createDataSet();
    // Switched off before the rows are added, so that neither the copying nor the later marking is
    // recorded as changes.
    vendors.setLogChanges(false);
    if (vendors.isEmpty()) {
        ClientDataSet& source = *dmSales->cdsVendors;
        if (!source.active())
            source.open();
        for (int row = 1; row <= source.recordCount(); ++row)
            vendors.appendRecord({false, source.valueAt(row, source.fieldByName(QStringLiteral("VENDOR_ID"))),
                                  source.valueAt(row, source.fieldByName(QStringLiteral("NAME"))),
                                  source.valueAt(row, source.fieldByName(QStringLiteral("VENDOR_KIND"))),
                                  source.valueAt(row, source.fieldByName(QStringLiteral("VENDOR_FIELD")))});
        // Appending leaves the cursor on the last row, so it is moved back to the top for the
        // grid.
        vendors.first();
    }
    edTotalSelected->setText(QStringLiteral("0"));
}

// Uses the box's text as the counter: "4" with a delta of -1 becomes "3".
void VendorSelectionDialog::count(int delta)
{
    edTotalSelected->setText(QString::number(edTotalSelected->text().toInt() + delta));
}

void VendorSelectionDialog::DBGrid1DblClick()
{
    ClientDataSet& vendors = list();
    // Without rows there is no current record to edit, so a double click on an empty grid does
    // nothing.
    if (vendors.isEmpty())
        return;
    const bool selected = !F(vendors, "Selected").asBoolean();
    setSelected(vendors, selected);
    count(selected ? 1 : -1);
}

// Walks the rows the current filter lets through, so hidden vendors keep their marks. Rows already
// marked are skipped to keep the total right: with 10 rows showing and 3 of them marked, the total
// rises by 7. Posting inside the walk does not drop a row from view, as the filter does not use
// Selected. The cursor ends on the last row.
void VendorSelectionDialog::btnSelAllClick()
{
    ClientDataSet& vendors = list();
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (!F(vendors, "Selected").asBoolean()) {
            setSelected(vendors, true);
            count(1);
        }
}

// The mirror image of btnSelAllClick: only marked rows are cleared and each lowers the total by
// one, so marks on rows hidden by the filter stay both set and counted.
void VendorSelectionDialog::btnUnSelAllClick()
{
    ClientDataSet& vendors = list();
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (F(vendors, "Selected").asBoolean()) {
            setSelected(vendors, false);
            count(-1);
        }
}

// Joins one condition for each box that has a real choice. Type code 2 with field code 5 gives
// "(Kind = 2) AND (Kind IS NOT NULL) AND (Field = 5) AND (Field IS NOT NULL)". The test is on the
// index, not the code, so a code of 0 filters as well. With both boxes blank the text is empty and
// filtering is turned off, which shows the whole list again.
void VendorSelectionDialog::ApplyFilter()
{
    QStringList parts;
    if (comKind->currentIndex() > 0)
        parts << QStringLiteral("(Kind = %1) AND (Kind IS NOT NULL)").arg(comKind->currentData().toInt());
    if (comField->currentIndex() > 0)
        parts << QStringLiteral("(Field = %1) AND (Field IS NOT NULL)").arg(comField->currentData().toInt());
    list().setFilter(parts.join(QStringLiteral(" AND ")));
    list().setFiltered(!parts.isEmpty());
}

// Collects the ids in the dataset's current order by moving the shared cursor, so the grid's
// current row changes. The result is empty when no row in the walk is marked.
QList<int> VendorSelectionDialog::SelectedVendors()
{
    ClientDataSet& vendors = list();
    QList<int> chosen;
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (F(vendors, "Selected").asBoolean())
            chosen << F(vendors, "VendorId").asInteger();
    return chosen;
}
