#include "purchasing/ui/DuplicateRfqVendSelectForm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/RfqDuplicate.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
ClientDataSet& list()
{
    return *dmSales->cdsSelectVendForRfq;
}

void fillCodes(QComboBox* box, ClientDataSet* codes)
{
    box->clear();
    box->addItem(QString(), QVariant());
    if (!codes)
        return;
    if (!codes->active())
        codes->open();
    for (int row = 1; row <= codes->recordCount(); ++row)
        box->addItem(codes->valueAt(row, codes->fieldByName(QStringLiteral("DESCRIPTION"))).toString(),
                     codes->valueAt(row, codes->fieldByName(QStringLiteral("CODE"))));
}

// The Delete key empties a filter box.
class ClearOnDelete : public QObject {
public:
    ClearOnDelete(QComboBox* box, std::function<void()> changed) : QObject(box), m_changed(std::move(changed))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            static_cast<QComboBox*>(watched)->setCurrentIndex(0);
            m_changed();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};
}

TfmDuplicateRfqVendSelect::TfmDuplicateRfqVendSelect(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmDuplicateRfqVendSelect"));
    setWindowTitle(QStringLiteral("RFQ Generation Vendor Selection Form"));
    auto* group = new QGroupBox(QStringLiteral("Request for qoutation vendors"), this);
    rbAllVendors = new QRadioButton(QStringLiteral("All vendors"), group);
    rbSelectedVendors = new QRadioButton(QStringLiteral("Selected vendors"), group);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(rbAllVendors);
    groupLayout->addWidget(rbSelectedVendors);
    m_list = new DataSource(&list(), this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_list);
    for (const char* field : {"Selected", "VendorId", "Name"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    btnSelAll = new QPushButton(QStringLiteral("Select all records"), this);
    btnUnSelAll = new QPushButton(QStringLiteral("UnSelect all records"), this);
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    fillCodes(comKind, dmReport->cdsVendTypes);
    fillCodes(comField, dmReport->cdsVendFields);

    connect(rbAllVendors, &QRadioButton::toggled, this, [this] { rgRfqVendorsClick(); });
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { DBGrid1DblClick(); }); };
    connect(btnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSelAllClick(); }); });
    connect(btnUnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUnSelAllClick(); }); });
    connect(btnGenerate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGenerateClick(); }); });
    for (QComboBox* box : {comKind, comField}) {
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { comFieldClick(); }); });
        new ClearOnDelete(box, [this] { comFieldClick(); });
    }
    FormShow();
}

void TfmDuplicateRfqVendSelect::FormShow()
{
    ClientDataSet& vendors = list();
    if (!vendors.active())
        vendors.createDataSet();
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
        vendors.first();
    }
    edTotalSelected->setText(QStringLiteral("0"));
    rbAllVendors->setChecked(true);
    DBGrid1->setEnabled(false);
}

void TfmDuplicateRfqVendSelect::rgRfqVendorsClick()
{
    DBGrid1->setEnabled(rbSelectedVendors->isChecked());
}

void TfmDuplicateRfqVendSelect::count(int delta)
{
    edTotalSelected->setText(QString::number(edTotalSelected->text().toInt() + delta));
}

void TfmDuplicateRfqVendSelect::DBGrid1DblClick()
{
    ClientDataSet& vendors = list();
    if (vendors.isEmpty())
        return;
    const bool selected = !F(vendors, "Selected").asBoolean();
    vendors.edit();
    F(vendors, "Selected").setAsBoolean(selected);
    vendors.post();
    count(selected ? 1 : -1);
}

void TfmDuplicateRfqVendSelect::btnSelAllClick()
{
    ClientDataSet& vendors = list();
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (!F(vendors, "Selected").asBoolean()) {
            vendors.edit();
            F(vendors, "Selected").setAsBoolean(true);
            vendors.post();
            count(1);
        }
}

void TfmDuplicateRfqVendSelect::btnUnSelAllClick()
{
    ClientDataSet& vendors = list();
    for (vendors.first(); !vendors.eof(); vendors.next())
        if (F(vendors, "Selected").asBoolean()) {
            vendors.edit();
            F(vendors, "Selected").setAsBoolean(false);
            vendors.post();
            count(-1);
        }
}

void TfmDuplicateRfqVendSelect::comFieldClick()
{
    QStringList parts;
    if (comKind->currentIndex() > 0)
        parts << QStringLiteral("(Kind = %1) AND (Kind IS NOT NULL)").arg(comKind->currentData().toInt());
    if (comField->currentIndex() > 0)
        parts << QStringLiteral("(Field = %1) AND (Field IS NOT NULL)").arg(comField->currentData().toInt());
    list().setFilter(parts.join(QStringLiteral(" AND ")));
    list().setFiltered(!parts.isEmpty());
}

QList<int> TfmDuplicateRfqVendSelect::ChosenVendors()
{
    ClientDataSet& vendors = list();
    const int own = F(*dmSales->cdsPurOrders, "VENDOR_ID").asInteger();
    QList<int> chosen;
    for (vendors.first(); !vendors.eof(); vendors.next()) {
        const int vendor = F(vendors, "VendorId").asInteger();
        if (rbSelectedVendors->isChecked() ? F(vendors, "Selected").asBoolean() : vendor != own)
            chosen << vendor;
    }
    return chosen;
}

void TfmDuplicateRfqVendSelect::btnGenerateClick()
{
    const QList<int> vendors = ChosenVendors();
    const qint64 source = F(*dmSales->cdsPurOrders, "ORDER_ID").asLargeInt();
    const qint64 back = source;
    int made = 0;
    if (!vendors.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Edit the inserted record and change the zero to a valid number"));
        made = RfqDuplicate::DuplicateForVendors(*dmSales->cdsPurOrders, *dmSales->cdsPurOrdItems, source, vendors);
    }
    Dialogs::instance().showMessage(DialogKind::Message, {}, RfqDuplicate::CreatedMessage(made));
    dmSales->cdsPurOrders->locate(QStringLiteral("ORDER_ID"), back);
    list().close();
    accept();
}
