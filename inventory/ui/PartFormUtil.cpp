#include "inventory/ui/PartFormUtil.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace PartForms {

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

DBEdit* Edit(QWidget* page, DataSource* source, const char* field, bool readOnly)
{
    auto* box = new DBEdit(page);
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    box->setReadOnly(readOnly);
    return box;
}

DBCheckBox* Check(QWidget* page, DataSource* source, const char* field, const char* caption)
{
    auto* box = new DBCheckBox(page);
    box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
    box->setText(QString::fromLatin1(caption));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

DBLookupComboBox* Lookup(QWidget* page, const char* name, DataSource* source, const char* field, ClientDataSet* list,
                         const char* key, const char* shown)
{
    EnsureOpen(list);
    auto* box = new DBLookupComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    if (source) {
        box->setDataSource(source);
        box->setDataField(QString::fromLatin1(field));
    }
    return box;
}

QLabel* Label(QWidget* page, const char* caption)
{
    return new QLabel(QString::fromLatin1(caption), page);
}

QWidget* Row(QWidget* page, QWidget* box, std::initializer_list<QPushButton*> buttons)
{
    auto* holder = new QWidget(page);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    box->setParent(holder);
    layout->addWidget(box, 1);
    for (QPushButton* b : buttons) {
        b->setParent(holder);
        layout->addWidget(b);
    }
    return holder;
}

DBGrid* Grid(QWidget* parent, const char* name, DataSource* source,
             std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    grid->setReadOnly(true);
    grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    for (const auto& [field, title] : columns) {
        GridColumn& column = grid->columns().add(QString::fromLatin1(field));
        if (title)
            column.setTitle(QString::fromLatin1(title));
    }
    return grid;
}

void EnsureOpen(ClientDataSet* dataSet)
{
    if (dataSet && !dataSet->active())
        dataSet->open();
}

bool Editing(const ClientDataSet& dataSet)
{
    return dataSet.active() && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert);
}

}
