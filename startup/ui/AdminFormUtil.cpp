/*
 * Shared steps of the administration windows: building named controls, filling and resolving the
 * employee choice, and running work so that its failure ends in a message. FillEmployeeBox keeps
 * the EMPLOYEE_ID as item data, and LocateChosenEmployee uses it to move dm.cdsEmployees, whose
 * current record then carries the choice. RunBusy adds the wait cursor to what RunShowingFailure
 * does.
 */
#include "startup/ui/AdminFormUtil.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "foundation/Translate.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QPushButton>

void FillEmployeeBox(QComboBox& box, TdmMis& dm)
{
    if (!dm.cdsEmpLu->active())
        dm.UpdateEmployeeLookUp();
    box.clear();
    ClientDataSet employees;
    // The clone has a position of its own, so the walk does not move the current record of
    // dm.cdsEmpLu.
    employees.cloneCursor(*dm.cdsEmpLu, true);
    for (employees.first(); !employees.eof(); employees.next())
        box.addItem(employees.fieldByName(QStringLiteral("FirstLast")).asString(),
                    employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
    // QComboBox makes the first item added to an empty box current; without this line an employee
    // would seem chosen.
    box.setCurrentIndex(-1);
}

bool LocateChosenEmployee(const QComboBox& box, TdmMis& dm)
{
    if (box.currentIndex() < 0)
        return false;
    if (!dm.cdsEmployees->active())
        dm.cdsEmployees->open();
    if (!dm.cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), box.currentData()))
        throw AppError(QStringLiteral("Employee was not found"));
    return true;
}

bool RunShowingFailure(const std::function<void()>& work)
{
    // An abort and an AppError both end as false; exceptions of unrelated types still reach the
    // caller.
    try {
        work();
        return true;
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    return false;
}

bool RunBusy(const std::function<void()>& work)
{
    return RunShowingFailure([&work] {
        // The scope lives inside the lambda, so unwinding ends it before RunShowingFailure opens
        // the error message.
        BusyScope busy;
        work();
    });
}

void SelectFirstColumns(QWidget& form)
{
    for (DBGrid* grid : form.findChildren<DBGrid*>()) {
        if (!grid->options().testFlag(DBGrid::Option::RowSelect) && grid->columns().count() > 0)
            grid->setSelectedIndex(0);
    }
}

QPushButton* NamedButton(const char* name, const char* text, bool enabled)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setEnabled(enabled);
    return button;
}

DBGrid* NamedGrid(const char* name, DataSource* source)
{
    auto* dbGrid = new DBGrid;
    dbGrid->setObjectName(QString::fromLatin1(name));
    dbGrid->setDataSource(source);
    return dbGrid;
}

void DropPendingChanges(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    if (dataSet.editing())
        dataSet.cancel();
    if (dataSet.changeCount() > 0)
        dataSet.cancelUpdates();
}

void ShowChangesNotSaved()
{
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the "
        "database field length will not be truncated... they will generate an error so make sure all text length is ok"));
}

bool SaveOrDropChanges(const std::function<bool()>& save, const std::function<void()>& drop)
{
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        return save();
    case DialogAnswer::No:
        drop();
        return true;
    // Cancel neither saves nor drops, and its false keeps the window where it is, just as a false
    // from save does.
    default:
        return false;
    }
}
