/*
 * Builds named controls for the job costing frames, fills choice boxes from lookup datasets, and
 * guards the moments when edits could be lost: rereading, closing and a failed start of a new row.
 * It keeps no state of its own; what it reads or changes lives in the datasets passed in or in the
 * lookups of dmMis and dmReport. A box carries ids as item data, and its callback receives the id,
 * with 0 for no choice. In OkToClose and RunPrint an AppError ends in a dialog instead of reaching
 * the caller.
 */
#include "job_costing/ui/JobCostUi.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "foundation/Globals.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// The Delete key in a choice box empties it.
class DeleteKeyClears : public QObject {
public:
    // The filter is a child of the box, so Qt deletes both together and m_box cannot outlive its
    // widget.
    DeleteKeyClears(QComboBox* box, std::function<void(qint64)> chosen) : QObject(box), m_box(box), m_chosen(std::move(chosen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
            return QObject::eventFilter(watched, event);
        // Setting the index in code does not emit activated, so the callback has to be called by
        // hand with 0.
        m_box->setCurrentIndex(-1);
        m_chosen(0);
        // True consumes the key, so the box itself does not handle it as well.
        return true;
    }

private:
    QComboBox* m_box;
    std::function<void(qint64)> m_chosen;
};
}

namespace JobCostUi {

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* result = new QPushButton(QString::fromLatin1(caption), parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

TDBDateTimePicker* DatePicker(QWidget* parent, DataSource* source, const char* name, const char* field)
{
    auto* picker = SalesUi::Bound<TDBDateTimePicker>(parent, source, name, field);
    picker->setBlankWhenEmpty(true);
    return picker;
}

DBGrid* Grid(QWidget* parent, DataSource* source, const char* name, std::initializer_list<Column> columns, bool readOnly)
{
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    for (const Column& each : columns) {
        GridColumn& column = grid->columns().add(QString::fromLatin1(each.field));
        // Only a null title keeps the field's own; an empty string would be set as the title.
        if (each.title)
            column.setTitle(QString::fromLatin1(each.title));
    }
    grid->setReadOnly(readOnly);
    return grid;
}

bool Pending(const ClientDataSet& dataSet)
{
    return dataSet.hasPendingChanges();
}

void Reread(ClientDataSet& dataSet)
{
    if (!Pending(dataSet))
        dataSet.active() ? dataSet.refresh() : dataSet.open();
}

void FillBox(QComboBox* box, ClientDataSet* rows, const char* key)
{
    box->clear();
    if (!rows || !rows->active())
        return;
    // The loop below moves the dataset's current row, so the place is remembered and restored if
    // it is still valid.
    const Bookmark at = rows->bookmark();
    for (rows->first(); !rows->eof(); rows->next())
        box->addItem(F(*rows, "DESCRIPTION").asString(), F(*rows, key).asLargeInt());
    if (rows->bookmarkValid(at))
        rows->gotoBookmark(at);
    // Qt makes the first item added to an empty box current; this undoes that, so nothing looks
    // chosen.
    box->setCurrentIndex(-1);
}

void FillWorkingEmployees(QComboBox* box)
{
    box->clear();
    ClientDataSet& employees = *dmMis->cdsEmpLu;
    if (!employees.active())
        employees.open();
    // Values are read by record number, which leaves the lookup's current row alone, so no
    // bookmark is needed here.
    const auto value = [&](int recNo, const char* name) {
        return employees.valueAt(recNo, employees.fieldByName(QString::fromLatin1(name)));
    };
    for (int recNo = 1; recNo <= employees.recordCount(); ++recNo)
        if (value(recNo, "TERMINATED").toInt() != 1)
            box->addItem(value(recNo, "FirstLast").toString(), value(recNo, "EMPLOYEE_ID").toInt());
}

void DropChanges(ClientDataSet& dataSet)
{
    DropPendingChanges(dataSet);
}

// Works in two stages: an open edit is posted first so that it counts as a change, then any
// changes are put to the user by SaveOrDropChanges. A closed dataset, or one without changes,
// closes without a question.
bool OkToClose(ClientDataSet& dataSet, const std::function<bool()>& save, const std::function<void()>& drop)
{
    if (!dataSet.active())
        return true;
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert) {
        try {
            dataSet.post();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel modification?"))))
                return false;
            // Only the refused edit is given up; rows posted earlier still count below and can
            // still be saved.
            dataSet.cancel();
        }
    }
    if (dataSet.changeCount() == 0)
        return true;
    return SaveOrDropChanges(save, drop);
}

void ShowAndOfferCancel(const AppError& error, const std::function<void()>& cancel)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
        cancel();
}

QComboBox* CustomerBox(QWidget* parent, const std::function<void(qint64)>& chosen)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbCustomer"));
    // The blank first item carries 0, so choosing it lifts the customer restriction just as the
    // Delete key does.
    box->addItem(QString(), 0);
    ClientDataSet* customers = dmReport->cdsCustLu;
    if (customers && customers->active()) {
        for (customers->first(); !customers->eof(); customers->next())
            box->addItem(F(*customers, "NAME").asString(), F(*customers, "CUSTOMER_ID").asLargeInt());
        // The loop leaves the shared customer list at its end; it is put back on the first row,
        // not on the row it had before.
        customers->first();
    }
    // The signal activated comes from the user's choice only, so code that sets the index must
    // call chosen itself.
    QObject::connect(box, &QComboBox::activated, box, [box, chosen] { chosen(box->currentData().toLongLong()); });
    box->installEventFilter(new DeleteKeyClears(box, chosen));
    return box;
}

void EmptyOnDelete(QComboBox* box, const std::function<void(qint64)>& emptied)
{
    box->installEventFilter(new DeleteKeyClears(box, emptied));
}

void FilterProjectsByCustomer(ClientDataSet& projects, qint64 customer)
{
    // Customer 42 gives the filter "CUSTOMER_ID = 42"; 0 gives an empty filter, which is also
    // switched off.
    projects.setFilter(customer ? QStringLiteral("CUSTOMER_ID = %1").arg(customer) : QString());
    projects.setFiltered(customer != 0);
}

void ChangesNotSaved()
{
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the database "
        "field length will not be truncated... they will generate an error so make sure all text length is ok"));
}

void RunPrint(const std::function<void()>& print)
{
    // An AbortError ends the print without a message, while an AppError is shown. Exceptions of
    // other types pass on to the caller.
    try {
        print();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
}

bool ActualEmployee()
{
    if (!CurrentUserRights().IsDbAdmin)
        return true;
    ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
    return false;
}

QString PeriodText(const QDate& first, const QDate& last)
{
    return FieldValue::format(first, FieldType::Date, Globals::ShortDateFormat) + QStringLiteral(" - ")
           + FieldValue::format(last, FieldType::Date, Globals::ShortDateFormat);
}

QString Caption(const char* english)
{
    const QString text = QString::fromLatin1(english);
    // Outside Arabic mode the English text is returned as it is, without a lookup.
    return ArabicMode ? TranslateCaption(text) : text;
}
}
