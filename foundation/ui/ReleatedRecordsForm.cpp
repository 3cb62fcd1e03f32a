/*
 * Lets the user view and delete stored links through a grid bound to the caller's dataset.
 * Choosing a kind passes its code to the supplied function, the number boxes filter the kinds
 * behind the combo, and two buttons apply or drop the pending changes. Both datasets are held by
 * reference and must outlive the window. The links dataset is opened at each showing and closed in
 * done.
 */
#include "foundation/ui/ReleatedRecordsForm.h"

#include "foundation/ui/ListLookupCombo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

TfmReleatedRecords::TfmReleatedRecords(ClientDataSet& cdsRelTblRecords, ClientDataSet& recordKinds,
                                       OpenLinksOfKind OpenRelatedRecordsOfTable, QWidget* parent)
    : LanguageDialog(parent),
      DBGrid1(new DBGrid),
      DBNavigator1(new DBNavigator),
      dbluTables(new ListLookupCombo),
      edFrom(new QSpinBox),
      edTo(new QSpinBox),
      m_links(cdsRelTblRecords),
      m_kinds(recordKinds),
      m_openLinks(std::move(OpenRelatedRecordsOfTable)),
      m_linkSource(new DataSource(&cdsRelTblRecords, this)),
      m_kindSource(new DataSource(&recordKinds, this))
{
    setObjectName(QStringLiteral("fmReleatedRecords"));
    setWindowTitle(QStringLiteral("Related Records"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_linkSource);
    // The grid takes no typing, and the navigator offers neither insert nor edit, so deleting is
    // the one change the user can make to the links.
    DBGrid1->setReadOnly(true);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_linkSource);
    DBNavigator1->setVisibleButtons(DBNavigator::Button::First | DBNavigator::Button::Prior | DBNavigator::Button::Next
                                    | DBNavigator::Button::Last | DBNavigator::Button::Delete
                                    | DBNavigator::Button::Refresh);
    dbluTables->setObjectName(QStringLiteral("dbluTables"));
    dbluTables->setListSource(m_kindSource);
    // TableChosen passes this field's value on as the code, and FilterKinds names the same field
    // in its filter.
    dbluTables->setKeyField(QStringLiteral("CODE"));
    dbluTables->setListField(QStringLiteral("DESCRIPTION"));
    // Qt emits activated for a choice by the user, also when the same item is picked again, but
    // not when the program changes the current item. Filtering the kinds therefore opens no links
    // by itself.
    connect(dbluTables, &QComboBox::activated, this, [this] { runFormAction([this] { TableChosen(); }); });
    for (QSpinBox* box : {edFrom, edTo}) {
        // A spin box stops at 99 by default, which would keep higher codes out of reach.
        box->setRange(0, std::numeric_limits<int>::max());
        connect(box, &QSpinBox::valueChanged, this, [this] { runFormAction([this] { FilterKinds(); }); });
    }
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo->setObjectName(QStringLiteral("edTo"));

    auto* update = new QPushButton(QStringLiteral("Update"));
    update->setObjectName(QStringLiteral("btnUpdate"));
    connect(update, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });

    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Select a table")), 0, 0);
    bottom->addWidget(dbluTables, 0, 1);
    bottom->addWidget(edFrom, 0, 2);
    bottom->addWidget(new QLabel(QStringLiteral("TO")), 0, 3);
    bottom->addWidget(edTo, 0, 4);
    bottom->addWidget(update, 0, 5);
    bottom->addWidget(cancel, 0, 6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
}

TfmReleatedRecords::~TfmReleatedRecords() = default;

void TfmReleatedRecords::TableChosen()
{
    const QVariant code = dbluTables->keyValue();
    // Without a chosen kind the key is null, and the links shown so far stay as they are.
    if (!code.isNull())
        m_openLinks(code.toLongLong());
}

void TfmReleatedRecords::FilterKinds()
{
    // Filtering is off while the expression changes and goes on again only with a complete one.
    // From 10 to 20 gives "CODE >= 10 and CODE <= 20". Equal numbers, such as the initial 0 and 0,
    // list all kinds.
    m_kinds.setFiltered(false);
    if (edFrom->value() < edTo->value()) {
        m_kinds.setFilter(QStringLiteral("CODE >= %1 and CODE <= %2").arg(edFrom->value()).arg(edTo->value()));
        m_kinds.setFiltered(true);
    } else {
        m_kinds.setFilter({});
    }
}

void TfmReleatedRecords::btnUpdateClick()
{
    m_links.applyUpdates(0);
}

void TfmReleatedRecords::btnCancelClick()
{
    m_links.cancelUpdates();
}

void TfmReleatedRecords::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] { m_links.open(); });
}

void TfmReleatedRecords::done(int result)
{
    // Accepting and rejecting a dialog both end in done, so the links are closed whichever way the
    // user leaves.
    m_links.close();
    LanguageDialog::done(result);
}
