/*
 * Edits the shared list dmMain->cdsAssetTypes in a grid and narrows it by a class chosen in a
 * combo box. The grid and navigator work on the data set through DataSource1, while the combo box
 * is filled once from a small class list in memory. Both showing the window and choosing a class
 * lead to dbluAssetCAtagClick, which sets the filter on the data set itself, so other users of the
 * types see it too.
 */
#include "general_ledger/ui/AssetTypesForm.h"

#include "general_ledger/AssetRegister.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "startup/RecordUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
ClientDataSet& types()
{
    return *dmMain->cdsAssetTypes;
}
}

TfmAssetTypes::TfmAssetTypes(QWidget* parent) : LanguageDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmAssetTypes"));
    setWindowTitle(QStringLiteral("Asset types"));
    m_classes = NewMemoryDataSet(*this, QStringLiteral("cdsDbluValues1"));
    AssetRegister::FillAssetClasses(*m_classes);
    dbluAssetCAtag = new QComboBox(this);
    dbluAssetCAtag->setObjectName(QStringLiteral("dbluAssetCAtag"));
    // The blank first entry carries 0, which dbluAssetCAtagClick reads as no choice; the entries
    // after it carry the class ID.
    dbluAssetCAtag->addItem(QString(), 0);
    for (m_classes->first(); !m_classes->eof(); m_classes->next())
        dbluAssetCAtag->addItem(m_classes->fieldByName(QStringLiteral("Description")).asString(),
                                m_classes->fieldByName(QStringLiteral("ID")).asInteger());
    DataSource1 = new DataSource(&types(), this);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DataSource1);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->columns().add(QStringLiteral("TYPE_ID")).setTitle(QStringLiteral("Id"));
    GridColumn& category = DBGrid1->columns().add(QStringLiteral("CATAGORY_ID"));
    category.setTitle(QStringLiteral("Category"));
    // The pick list offers the same class numbers that the filter compares with CATAGORY_ID.
    category.setPickList({QStringLiteral("1"), QStringLiteral("2")});
    DBGrid1->columns().add(QStringLiteral("DESCRIPTION")).setTitle(QStringLiteral("Description"));
    DBGrid1->setToolTip(QStringLiteral("CATEGORY: 1 Consumable, 2 Tools"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select category"), this));
    top->addWidget(dbluAssetCAtag);
    top->addStretch();
    top->addWidget(DBNavigator1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    resize(480, 320);
    connect(dbluAssetCAtag, &QComboBox::activated, this, [this] { runFormAction([this] { dbluAssetCAtagClick(); }); });
}

void TfmAssetTypes::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (event->spontaneous())
        return;
    runFormAction([this] {
        if (!types().active())
            types().open();
        // The choice is applied again at each real show, because the filter on the shared data set
        // can change meanwhile: the type box of the asset record clears it on losing the focus.
        dbluAssetCAtagClick();
    });
}

// Switches the filter off before changing its text. Choice 2 gives "CATAGORY_ID = 2" and switches
// it on again; the blank entry gives 0, so the text is emptied and all types stay visible.
void TfmAssetTypes::dbluAssetCAtagClick()
{
    const int category = dbluAssetCAtag->currentData().toInt();
    types().setFiltered(false);
    if (category <= 0) {
        types().setFilter(QString());
        return;
    }
    types().setFilter(QStringLiteral("CATAGORY_ID = %1").arg(category));
    types().setFiltered(true);
}
