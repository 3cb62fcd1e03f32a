/*
 * Builds the input boxes, labels, rows and grids that the part screens are put together from. The
 * functions keep no state between calls, and the widgets made directly here are parented to the
 * widget passed in, so Qt deletes them with it. Edit and Lookup hand the binding to SalesUi and
 * add only the read-only setting or the opening of the list.
 */
#include "inventory/ui/PartFormUtil.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"

#include <QHBoxLayout>
#include <QLabel>

namespace PartForms {

DBEdit* Edit(QWidget* page, DataSource* source, const char* field, bool readOnly)
{
    DBEdit* box = SalesUi::FieldEdit(page, source, field);
    box->setReadOnly(readOnly);
    return box;
}

DBLookupComboBox* Lookup(QWidget* page, const char* name, DataSource* source, const char* field, ClientDataSet* list,
                         const char* key, const char* shown)
{
    if (list)
        list->opened();
    return SalesUi::Lookup(page, source, name, field, list, key, shown);
}

DBLookupComboBox* ListBox(QWidget* parent, const char* name, ClientDataSet* list, const char* key, const char* shown)
{
    auto* box = new DBLookupComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (list) {
        if (!list->active())
            list->open();
        // The box is the parent, so the data source lives as long as the box that reads its list
        // through it.
        box->setListSource(new DataSource(list, box));
    }
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    // No entry is current at the start, so the box makes no choice before the user does.
    box->setCurrentIndex(-1);
    return box;
}

QLabel* Label(QWidget* page, const char* caption)
{
    return new QLabel(QString::fromLatin1(caption), page);
}

QWidget* Row(QWidget* page, QWidget* box, std::initializer_list<QPushButton*> buttons)
{
    auto* holder = new QWidget(page);
    // As high as its box: a form's spare height would push the box below
    // its label.
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box and the buttons may have been made on another parent; they move into the holder,
    // which then owns them. Stretch 1 gives spare width to the box, while the buttons keep theirs.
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
    // These are starting settings: a caller may replace them afterwards, as TfmPartPhoto does to
    // let names be typed.
    grid->setReadOnly(true);
    grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    for (const auto& [field, title] : columns) {
        GridColumn& column = grid->columns().add(QString::fromLatin1(field));
        if (title)
            column.setTitle(QString::fromLatin1(title));
    }
    return grid;
}

}
