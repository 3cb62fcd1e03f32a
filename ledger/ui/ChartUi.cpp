/*
 * Builds the data-bound boxes and grids of the chart screens and gives the lookup boxes their
 * keyboard behaviour. The helpers take a form and the record's DataSource, so what the user enters
 * goes into the dataset's current row and waits there until the screen posts it or calls Drop.
 * BoxKeys is an event filter that sees a lookup box's keys before the box does; SearchOnSpace
 * gives it a search that writes the chosen key into the box's field.
 */
#include "ledger/ui/ChartUi.h"

#include "foundation/ui/SearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace ChartUi {

namespace {
// Delete clears the box's field, Enter closes its list; Space as the first
// key opens the search when one is given.
class BoxKeys : public QObject {
public:
    BoxKeys(DBLookupComboBox* box, std::function<void()> search) : QObject(box), m_box(box), m_search(std::move(search)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Each time the box gains focus the next key counts as the first again. After focus, Space
        // opens the search; after focus, A and then Space, the Space goes to the box as usual.
        if (event->type() == QEvent::FocusIn)
            m_first = true;
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool first = m_first;
        m_first = false;
        if (key == Qt::Key_Space && first && m_search) {
            m_search();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (Field* field = m_box->field()) {
                ClientDataSet& rows = field->dataSet();
                // A field can be cleared only in an open edit, so a browsed row is put into edit
                // first. An empty dataset has no row to edit, stays in Browse and is left
                // untouched.
                if (rows.state() == DataSetState::Browse && !rows.isEmpty())
                    rows.edit();
                if (rows.state() != DataSetState::Browse)
                    field->clear();
            }
            return true;
        }
        // The key is consumed here, so Enter in the box does not go on to press a dialog's default
        // button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_box->hidePopup();
            return true;
        }
        return false;
    }

private:
    DBLookupComboBox* m_box;
    std::function<void()> m_search;
    bool m_first = true;
};
}

void addEdit(QFormLayout* form, DataSource* record, const char* caption, const char* field, bool readOnly)
{
    auto* edit = new DBEdit(form->parentWidget());
    // The name is built from the field, so FINANCIAL_ID gives edFINANCIAL_ID; BuildCategoryPanel
    // finds its box by that name.
    edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    edit->setDataSource(record);
    edit->setDataField(QString::fromLatin1(field));
    edit->setReadOnly(readOnly);
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), edit);
}

DBLookupComboBox* addLookup(QFormLayout* form, DataSource* record, const char* caption, const char* field,
                            ClientDataSet* list, const char* keyField, const char* listField)
{
    auto* box = new DBLookupComboBox(form->parentWidget());
    box->setObjectName(QStringLiteral("dblu") + QString::fromLatin1(field));
    // The list's DataSource is a child of the box and is deleted with it; the list itself stays
    // the caller's.
    box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(keyField));
    box->setListField(QString::fromLatin1(listField));
    box->setDataSource(record);
    box->setDataField(QString::fromLatin1(field));
    // The empty search makes BoxKeys let Space through to the box.
    box->installEventFilter(new BoxKeys(box, {}));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), box);
    return box;
}

DBGrid* grid(QWidget* parent, DataSource* source, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* view = new DBGrid(parent);
    view->setDataSource(source);
    view->setReadOnly(true);
    view->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    for (const auto& [field, title] : columns)
        view->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    return view;
}

void Drop(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    // The open edit is cancelled first, then the changes already posted but not yet applied are
    // undone.
    if (dataSet.editing())
        dataSet.cancel();
    dataSet.cancelUpdates();
}

void SearchOnSpace(DBLookupComboBox* box, ClientDataSet* list, const QString& TblInfo, ClientDataSet* criteria)
{
    for (QObject* child : box->children())
        if (auto* keys = dynamic_cast<BoxKeys*>(child)) {
            box->removeEventFilter(keys);
            delete keys;
        }
    // The filter outlives this call, so the pointers are captured by value; list and criteria must
    // stay alive as long as the box.
    box->installEventFilter(new BoxKeys(box, [box, list, TblInfo, criteria] {
        TfmSearch search(dmMis->sqlConn, box->window());
        DataSource criteriaSource(criteria);
        // Any result but 1 leaves the record as it was, without even opening an edit.
        if (search.Select(*list, TblInfo, criteria ? &criteriaSource : nullptr) != 1)
            return;
        Field* field = box->field();
        if (!field)
            return;
        ClientDataSet& rows = field->dataSet();
        if (rows.state() == DataSetState::Browse)
            rows.edit();
        field->setValue(search.KeyNo);
    }));
}
}
