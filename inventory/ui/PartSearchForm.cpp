#include "inventory/ui/PartSearchForm.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmPartSearch::TfmPartSearch(QWidget* parent) : LanguageDialog(parent), m_parts(std::make_unique<ClientDataSet>())
{
    setObjectName(QStringLiteral("fmPartSearch"));
    setWindowTitle(QStringLiteral("Part Search"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Part number, bar code or description"));
    m_source = new DataSource(this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    DBGrid1->setDataSource(m_source);
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"PART_ID", "Part No"}, {"PART_MAKER_ID", "Maker No"}, {"PART_BAR_CODE", "Bar code"},
                   {"DESCRIPTION", "Description"}, {"LIST_PRICE", "List price"}};
    for (const auto& c : columns)
        DBGrid1->columns().add(QString::fromLatin1(c.field)).setTitle(QString::fromLatin1(c.title));
    btnSelect = new QPushButton(QStringLiteral("Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnNewPart = new QPushButton(QStringLiteral("New part"), this);
    btnNewPart->setObjectName(QStringLiteral("btnNewPart"));
    btnNewPart->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNewPart);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edSearch);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    connect(edSearch, &QLineEdit::textChanged, this, &TfmPartSearch::SearchChanged);
    connect(btnSelect, &QPushButton::clicked, this, &TfmPartSearch::SelectCurrent);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNewPart, &QPushButton::clicked, this, [this] { runFormAction([this] { newPart(); }); });
    DBGrid1->onDblClick = [this](DBGrid&) { SelectCurrent(); };
    m_parts->onFilterRecord = [this](ClientDataSet& ds) {
        if (m_vendorId != 0 && !m_vendorParts.contains(ds.fieldByName(QStringLiteral("PART_ID")).asLargeInt()))
            return false;
        if (m_text.isEmpty())
            return true;
        for (const char* field : {"PART_ID", "PART_MAKER_ID", "PART_BAR_CODE", "DESCRIPTION"})
            if (ds.fieldByName(QString::fromLatin1(field)).asString().contains(m_text, Qt::CaseInsensitive))
                return true;
        return false;
    };
    resize(640, 420);
}

TfmPartSearch::~TfmPartSearch()
{
    m_source->setDataSet(nullptr);
}

void TfmPartSearch::Prepare(qint64 VendorId)
{
    ClientDataSet& parts = HostCds ? *HostCds : *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    m_vendorParts.clear();
    m_vendorId = VendorId;
    if (m_vendorId != 0) {
        DbQuery sold(dmMis->sqlConn, QStringLiteral("SELECT PART_ID FROM PART_VENDORS WHERE VENDOR_ID = :VENDOR_ID"));
        sold.setParam(QStringLiteral("VENDOR_ID"), VendorId);
        for (sold.open(); !sold.eof(); sold.next())
            m_vendorParts.insert(sold.value(0).toLongLong());
    }
    m_parts->cloneCursor(parts, true);
    m_parts->setFiltered(true);
    m_source->setDataSet(m_parts.get());
    btnNewPart->setVisible(!Tag.isEmpty() && FrameRegistry::IsRegistered(Tag));
}

int TfmPartSearch::Select(qint64 VendorId)
{
    PartId = 0;
    Prepare(VendorId);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfmPartSearch::SearchChanged(const QString& text)
{
    m_text = text.trimmed();
    m_parts->setFiltered(false);
    m_parts->setFiltered(true);
}

void TfmPartSearch::SelectCurrent()
{
    if (!m_parts->active() || m_parts->isEmpty())
        return;
    PartId = m_parts->fieldByName(QStringLiteral("PART_ID")).asLargeInt();
    if (HostCds)
        HostCds->locate(QStringLiteral("PART_ID"), PartId);
    accept();
}

void TfmPartSearch::newPart()
{
    if (!fmHost)
        return;
    fmHost->Enter(Tag, -1, QString());
    Prepare(m_vendorId);
}
