#include "purchasing/ui/VendPartFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/VendPartRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int VendPartDetailCommand = 14;
constexpr int VendPartListCommand = 15;
constexpr int PickupDetailCommand = 50;
constexpr int PickupListCommand = 51;

QString joined(const QVariant& first, const QVariant& second)
{
    const QString a = first.toString().trimmed();
    const QString b = second.toString().trimmed();
    return b.isEmpty() ? a : a + QStringLiteral("; ") + b;
}
}

// ---- Vendor part record ----

TfrVendPartDetail::TfrVendPartDetail(QWidget* owner) : TRecordDetailFrame(*dmSales->cdsVendParts, VendPartListCommand, owner)
{
    setObjectName(QStringLiteral("frVendPartDetail"));
    addLookup("Part No", "PART_ID", dmReport->cdsPartLu, "PART_ID", "DESCRIPTION");
    addLookup("Vendor No", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    addEdit("Vendor Part #", "VENDOR_PART_ID");
    addEdit("Cost", "COST");
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Form->addRow(new QLabel(QStringLiteral("Cost per Vendor Unit"), this), Edit1);
    addLookup("Rating", "RATING", dmReport->cdsVendRates, "CODE", "DESCRIPTION");
    QWidget* units = addEdit("Quantity Per Vendor Unit", "QUANTITY_PER_VEND_UNIT");
    addEdit("Our Unit Cost", "NORMALIZED_COST");
    addEdit("Cost Date", "COST_DATE");
    addCheck("Discontinued", "SUSPENDED");
    addEdit("Notes Page", "REMARKS");
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { Edit1Exit(); }); });
    if (auto* box = qobject_cast<QLineEdit*>(units))
        connect(box, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { Edit1Exit(); }); });
    FinishConstruction();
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
    if (units.isNull() || Edit1->text().trimmed() == QLatin1String("0"))
        return;
    try {
        const Money cost = VendPartRules::CostPerCompanyUnit(Edit1->text(), units.asMoney());
        if (parts.state() == DataSetState::Browse)
            parts.edit();
        F(parts, "COST").setAsMoney(cost);
    } catch (const AppError&) {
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
    for (DBLookupComboBox* box : {dbluVendor, dbluPart})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] {
            if (btnGoDown)
                runFormAction([this] { Apply(); });
        });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TfrVendPartFilter::Apply()
{
    const QString expression = VendPartRules::FilterExpression(dbluVendor->keyValue(), dbluPart->keyValue());
    m_list.setFilter(expression);
    m_list.setFiltered(!expression.isEmpty());
}

void TfrVendPartFilter::btnGoClick()
{
    if (!btnGoDown) {
        btnGoDown = true;
        btnGo->setText(TranslateMessageText(QStringLiteral("Clear")));
        Apply();
        return;
    }
    btnGoDown = false;
    btnGo->setText(TranslateMessageText(QStringLiteral("Apply")));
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
    m_savedFilter = parts.filter();
    m_savedFiltered = parts.filtered();
    addColumn("PART_ID", "Part No");
    addColumn("VENDOR_ID", "Vendor No");
    addColumn("VENDOR_PART_ID", "Vendor Part #");
    addColumn("COST", "Cost", true);
    addColumn("QUANTITY_PER_VEND_UNIT", "Quantity Per Vendor Unit", true);
    addColumn("SUSPENDED", "Discontinued");
    Filter = new TfrVendPartFilter(parts, this);
    if (auto* layout = qobject_cast<QBoxLayout*>(this->layout()))
        layout->insertWidget(0, Filter);
}

TfrVendParts::~TfrVendParts()
{
    ClientDataSet& parts = DataSet();
    parts.setFilter(m_savedFilter);
    parts.setFiltered(m_savedFiltered);
}

void TfrVendParts::btnNewClick()
{
    if (RefuseDbAdmin())
        return;
    if (!VendPartRules::EditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("Not allowed"));
        return;
    }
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
    addLookup("Shiper ", "SHIPER_ID", dmReport->cdsShiperLu, "SHIPER_ID", "COMPANY");
    addEdit("Date", "ENTRY_DATE");
    addEdit("Wight", "WEIGHT");
    addEdit("Dimensions", "DIMENSIONS");
    addEdit("Remarks", "REMARKS");
    addEdit("Logging Reference", "INTERNAL_REF");
    lblShipTo = new QLabel(this);
    lblShipTo->setObjectName(QStringLiteral("lblShipTo"));
    lblShipFrom = new QLabel(this);
    lblShipFrom->setObjectName(QStringLiteral("lblShipFrom"));
    Form->addRow(new QLabel(QStringLiteral("Ship To:"), this), lblShipTo);
    Form->addRow(new QLabel(QStringLiteral("Ship From:"), this), lblShipFrom);
    connect(DBLookupComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { DBLookupComboBox2Click(); }); });
    FinishConstruction();
}

TfrPicupReqDetail::~TfrPicupReqDetail()
{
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
    const QVariant order = F(request, "ORDER_ID").value();
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT S.NAME, S.ADDRESS1, S.ADDRESS2, S.CITY, S.STATE, S.COUNTRY, S.ZIP,"
                                 " V.NAME, V.MAIN_CONTACT, V.ADDRESS1, V.CITY, V.PHONE, O.INTERNAL_REF"
                                 " FROM PURCHASE_ORDERS O LEFT JOIN STORES S ON S.STORE_ID = O.STORE_ID"
                                 " LEFT JOIN VENDORS V ON V.VENDOR_ID = O.VENDOR_ID WHERE O.ORDER_ID = :ORDER_ID"));
    query.setParam(QStringLiteral("ORDER_ID"), order);
    query.open();
    if (query.eof()) {
        query.close();
        lblShipTo->clear();
        lblShipFrom->clear();
        return;
    }
    QVariantList row;
    for (int i = 0; i < 13; ++i)
        row << query.value(i);
    query.close();
    lblShipTo->setText(QStringList{row[0].toString(), joined(row[1], row[2]), joined(row[3], row[4]), joined(row[5], row[6])}
                           .join(u'\n'));
    lblShipFrom->setText(QStringList{row[7].toString(), row[8].toString(), row[9].toString(), row[10].toString(),
                                     row[11].toString()}
                             .join(u'\n'));
    if (request.state() == DataSetState::Insert) {
        dmMis->LocateCurUserBranch();
        F(request, "INTERNAL_REF")
            .setAsString(PurOrderRules::GeneratedReference(row[12].toString(),
                                                           dmMis->cdsBranches->fieldByName(QStringLiteral("PICKUP_PREFIX")).asString(),
                                                           F(request, "PICK_UP_ID").asLargeInt()));
    }
}

// ---- Pickup request list ----

TfrPickupReq::TfrPickupReq(QWidget* owner) : TDocListFrame(*dmSales->cdsPickupReq, PickupDetailCommand, owner)
{
    setObjectName(QStringLiteral("frPickupReq"));
    if (!DataSet().active())
        DataSet().open();
    addColumn("PICK_UP_ID", "Pickup Request");
    addColumn("ORDER_ID", "Order No");
    addColumn("Shiper", "Shiper ");
    addColumn("ENTRY_DATE", "Date");
    addColumn("INTERNAL_REF", "Logging Reference");
    addColumn("REMARKS", "Remarks");
}
