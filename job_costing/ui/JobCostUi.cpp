#include "job_costing/ui/JobCostUi.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "shell/ShellRights.h"

#include <QPushButton>

namespace JobCostUi {

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* result = new QPushButton(QString::fromLatin1(caption), parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

DBGrid* Grid(QWidget* parent, DataSource* source, const char* name, std::initializer_list<Column> columns, bool readOnly)
{
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    for (const Column& each : columns) {
        GridColumn& column = grid->columns().add(QString::fromLatin1(each.field));
        if (each.title)
            column.setTitle(QString::fromLatin1(each.title));
    }
    grid->setReadOnly(readOnly);
    return grid;
}

bool Pending(const ClientDataSet& dataSet)
{
    return dataSet.active()
           && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert || dataSet.changeCount() > 0);
}

bool OkToClose(ClientDataSet& dataSet, const std::function<bool()>& save, const std::function<void()>& drop)
{
    if (!dataSet.active())
        return true;
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert) {
        try {
            dataSet.post();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel modificatio?"))))
                return false;
            dataSet.cancel();
        }
    }
    if (dataSet.changeCount() == 0)
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        return save();
    case DialogAnswer::No:
        drop();
        return true;
    default:
        return false;
    }
}

void ChangesNotSaved()
{
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the databae "
        "field length will not be truncated... they will generate an error so make sure all text length is ok"));
}

bool ActualEmployee()
{
    if (!CurrentUserRights().IsDbAdmin)
        return true;
    ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
    return false;
}
}
