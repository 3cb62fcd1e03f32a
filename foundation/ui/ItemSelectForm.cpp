/*
 * Fills a tick list from the rows of another dataset and shows it as a modal window. Enter notes
 * the source and the description field, opens the list, and calls fillList, which reads both, just
 * when the list has no rows.
 */
#include "foundation/ui/ItemSelectForm.h"

#include "platform/dataset/ClientDataSet.h"

#include <QGridLayout>
#include <QPushButton>

TfmItemSelect::TfmItemSelect(ClientDataSet& list, QWidget* parent)
    : TfmCheckListSelect(list,
                         {"fmItemSelect", "Department Selection Form", QStringLiteral("FundId"), "Fund Id", nullptr, false,
                          false},
                         parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    topArea()->addWidget(close, 0, 0, Qt::AlignTrailing);
}

void TfmItemSelect::Enter(ClientDataSet& TblItems, const QString& DescripFieldName)
{
    m_items = &TblItems;
    m_descriptionField = DescripFieldName;
    m_list.open();
    // A list that already holds rows keeps them here, even when TblItems is not the dataset of the
    // previous call.
    if (m_list.isEmpty())
        fillList();
    exec();
}

void TfmItemSelect::fillList()
{
    m_items->open();
    const QString description = m_descriptionField.isEmpty() ? m_items->field(1).fieldName() : m_descriptionField;
    SelectionList::Fill(m_list, m_scheme.keyField, {m_items, m_items->field(0).fieldName(), description, {}, {}});
}

void TfmItemSelect::FormShow() {}
