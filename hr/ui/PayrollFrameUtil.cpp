/*
 * Holds what the payroll frames have in common: makers of named inputs, the rule on who may change
 * records, and the question asked before closing. The makers create an input without a parent and
 * leave it to the caller to place it. Date inputs get small event filters, owned by the picker,
 * that act when its calendar is shown or its direction changes.
 */
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/dataset/Field.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "platform/ui/DialogSeam.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QLocale>
#include <QLabel>

namespace {
// The calendar speaks the interface language; an empty date's calendar
// opens on this month, not on the earliest day the empty date stands on.
class TodayInEmptyCalendar : public QObject {
public:
    explicit TodayInEmptyCalendar(TDBDateTimePicker* picker) : QObject(picker), m_picker(picker) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Works at each showing, so a language switch or a date emptied since the last one counts.
        // Returning false lets the calendar handle the event itself.
        if (event->type() != QEvent::Show)
            return false;
        QCalendarWidget* calendar = m_picker->calendarWidget();
        // Month and day names in the interface language.
        calendar->setLocale(ArabicMode ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale(QLocale::English));
        // The page only: choosing a day stays the user's.
        if (m_picker->field() && m_picker->field()->isNull())
            calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        return false;
    }

private:
    TDBDateTimePicker* m_picker;
};

// Keeps a date's text left to right when its form turns right to left.
class LeftToRightText : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        // Setting the direction raises this same event again; the second time it is already left
        // to right, and the test ends the round.
        if (event->type() == QEvent::LayoutDirectionChange && widget->layoutDirection() != Qt::LeftToRight)
            widget->setLayoutDirection(Qt::LeftToRight);
        return false;
    }
};
}

namespace PayrollFrameUtil {

QString EmployeeName(int employeeId)
{
    // Without an open list, or with no name in it, the number stands in: employee 57 is shown as
    // "57".
    ClientDataSet* list = dmMis->cdsEmpLu;
    if (!list || !list->active())
        return QString::number(employeeId);
    const QVariant name = list->lookup(QStringLiteral("EMPLOYEE_ID"), employeeId, QStringLiteral("FirstLast"));
    return name.isNull() ? QString::number(employeeId) : name.toString();
}

bool HasPendingChanges(const ClientDataSet& dataSet)
{
    // A closed set counts as having none. An edit not yet posted counts just as logged changes do.
    return dataSet.active() && (dataSet.editing() || dataSet.changeCount() > 0);
}

void ShowSaveFailure(const QString& message)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(message));
}

bool MayChangeRecords()
{
    // These two roles need no level. For others the level of the current employee decides, where 2
    // is enough and 1 is not; with no employee record the answer is no.
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    const ClientDataSet* user = dmMis->cdsCurEmp;
    return user && user->active() && !user->isEmpty() && user->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2;
}

DBLookupComboBox* BoundLookup(const char* name, DataSource* source, const char* field, ClientDataSet* list, const char* key,
                              const char* text, QObject* owner)
{
    auto* box = named(new DBLookupComboBox, name);
    // The list has a source of its own, owned by owner; the parameter source belongs to the record
    // whose field holds the key.
    box->setListSource(new DataSource(&list->opened(), owner));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(text));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

DBEdit* BoundEdit(DataSource* source, const char* name, const char* field)
{
    auto* edit = named(new DBEdit, name);
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(field));
    return edit;
}

TDBDateTimePicker* BlankDatePicker(DataSource* source, const char* name, const char* field)
{
    auto* picker = named(new TDBDateTimePicker, name);
    picker->setCalendarPopup(true);
    // The popup is switched on first, because without it Qt gives no calendar widget to install
    // the filter on.
    picker->calendarWidget()->installEventFilter(new TodayInEmptyCalendar(picker));
    picker->setDataSource(source);
    picker->setDataField(QString::fromLatin1(field));
    picker->setBlankWhenEmpty(true);
    return picker;
}

QDateEdit* PlainDatePicker(const char* name)
{
    auto* picker = named(new QDateEdit, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setLayoutDirection(Qt::LeftToRight);
    // The direction set above can be changed later when the form is turned; the filter puts it
    // back.
    picker->installEventFilter(new LeftToRightText(picker));
    return picker;
}

void AddFormRow(QFormLayout* form, const char* labelName, const char* caption, QWidget* input)
{
    auto* label = named(new QLabel(QString::fromLatin1(caption)), labelName);
    label->setBuddy(input);
    form->addRow(label, input);
}

}

bool PayrollFrameUtil::SaveOrDropBeforeClose(const std::function<void()>& save, const std::function<void()>& drop)
{
    // Yes saves and No drops, both through runFormAction, whose result is handed to the caller;
    // Cancel runs neither and returns false.
    const DialogAnswer answer = Dialogs::instance().askYesNoCancel({}, tr("Data was modified, Do you want to save"));
    if (answer == DialogAnswer::Cancel)
        return false;
    return runFormAction(answer == DialogAnswer::Yes ? save : drop);
}

void PayrollFrameUtil::AddGridColumns(DBGrid* grid, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    // A null title leaves the column the heading it has by itself.
    for (const auto& [field, title] : columns) {
        GridColumn& column = grid->columns().add(QString::fromLatin1(field));
        if (title)
            column.setTitle(QString::fromLatin1(title));
    }
}
