#include "inventory/ui/AssociatePartToVendForm.h"

#include "foundation/Translate.h"
#include "inventory/PartVendors.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
void fillList(QListWidget* list, ClientDataSet& rows, const char* key, const char* text)
{
    if (!rows.active())
        rows.open();
    for (int r = 1; r <= rows.recordCount(); ++r) {
        auto* item = new QListWidgetItem(rows.valueAt(r, rows.fieldByName(QString::fromLatin1(text))).toString(), list);
        item->setData(Qt::UserRole, rows.valueAt(r, rows.fieldByName(QString::fromLatin1(key))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void fillCodes(QComboBox* box, ClientDataSet* codes)
{
    box->addItem(captionText(QStringLiteral("any")), QVariant());
    if (!codes)
        return;
    if (!codes->active())
        codes->open();
    for (int r = 1; r <= codes->recordCount(); ++r)
        box->addItem(codes->valueAt(r, codes->fieldByName(QStringLiteral("DESCRIPTION"))).toString(),
                     codes->valueAt(r, codes->fieldByName(QStringLiteral("CODE"))));
}

QList<QVariant> ticked(const QListWidget* list)
{
    QList<QVariant> keys;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            keys << list->item(i)->data(Qt::UserRole);
    return keys;
}
}

TfmAssociatePartToVend::TfmAssociatePartToVend(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmAssociatePartToVend"));
    setWindowTitle(QStringLiteral("Associate Part To Vendor Form"));
    lstParts = new QListWidget(this);
    lstParts->setObjectName(QStringLiteral("lstParts"));
    lstVendors = new QListWidget(this);
    lstVendors->setObjectName(QStringLiteral("lstVendors"));
    cbVendKind = new QComboBox(this);
    cbVendKind->setObjectName(QStringLiteral("cbVendKind"));
    cbVendField = new QComboBox(this);
    cbVendField->setObjectName(QStringLiteral("cbVendField"));
    fillList(lstParts, *dmMain->cdsInvParts, "PART_ID", "DESCRIPTION");
    fillList(lstVendors, *dmSales->cdsVendors, "VENDOR_ID", "NAME");
    fillCodes(cbVendKind, dmReport ? dmReport->cdsVendTypes : nullptr);
    fillCodes(cbVendField, dmReport ? dmReport->cdsVendFields : nullptr);
    auto* tick = new QPushButton(QStringLiteral("Tick vendors"), this);
    tick->setObjectName(QStringLiteral("btnTickVendors"));
    connect(tick, &QPushButton::clicked, this, &TfmAssociatePartToVend::TickVendorsOfKindAndField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Parts"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Vendors"), this), 0, 1);
    layout->addWidget(lstParts, 1, 0, 4, 1);
    layout->addWidget(lstVendors, 1, 1);
    layout->addWidget(cbVendKind, 2, 1);
    layout->addWidget(cbVendField, 3, 1);
    layout->addWidget(tick, 4, 1);
    layout->addWidget(buttons, 5, 0, 1, 2);
}

QList<qint64> TfmAssociatePartToVend::ChosenParts() const
{
    QList<qint64> parts;
    for (const QVariant& key : ticked(lstParts))
        parts << key.toLongLong();
    return parts;
}

QList<int> TfmAssociatePartToVend::ChosenVendors() const
{
    QList<int> vendors;
    for (const QVariant& key : ticked(lstVendors))
        vendors << key.toInt();
    return vendors;
}

void TfmAssociatePartToVend::TickVendorsOfKindAndField()
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    const QVariant kind = cbVendKind->currentData();
    const QVariant field = cbVendField->currentData();
    for (int i = 0; i < lstVendors->count(); ++i) {
        QListWidgetItem* item = lstVendors->item(i);
        const QVariant row = vendors.lookup(QStringLiteral("VENDOR_ID"), item->data(Qt::UserRole),
                                            QStringLiteral("VENDOR_KIND;VENDOR_FIELD"));
        const QVariantList values = row.toList();
        const bool kindFits = kind.isNull() || values.value(0).toInt() == kind.toInt();
        const bool fieldFits = field.isNull() || values.value(1).toInt() == field.toInt();
        if (kindFits && fieldFits)
            item->setCheckState(Qt::Checked);
    }
}

void AssociatePartsWithVendors()
{
    TfmAssociatePartToVend dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<qint64> parts = dialog.ChosenParts();
    const QList<int> vendors = dialog.ChosenVendors();
    const int missing = int(PartVendors::MissingPairs(parts, vendors).size());
    const QString question = QString::number(parts.size()) + TranslateMessageText(QStringLiteral(" parts will be set for "))
                             + QString::number(vendors.size())
                             + TranslateMessageText(QStringLiteral(" vendors. Total records to be created = "))
                             + QString::number(missing) + TranslateMessageText(QStringLiteral(" Continue?"));
    if (!Dialogs::instance().askYesNo({}, question))
        return;
    PartVendors::AssociateParts(parts, vendors);
}
