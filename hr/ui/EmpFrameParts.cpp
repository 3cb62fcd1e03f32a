/*
 * Builds the combos, radio groups and read-only employee grid for employee windows, and carries
 * out what their choices ask for on the shared datasets of dmMis and dmExtra. The combos carry a
 * row's key as item data and its text as label, so a chosen key can go straight to
 * FilterEmployees. The employee functions work on the one cdsEmployees dataset, so its filter,
 * parameter and current row are state shared by whatever shows it. The user's own branch and level
 * come from the current row of cdsCurEmp.
 */
#include "hr/ui/EmpFrameParts.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpEdForm.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QSignalBlocker>

namespace EmpFrameParts {

namespace {
// Reads the rows by record number, so the dataset's current row is not moved. A key that is not
// found gives -1 from findData, which max raises to 0, the first item; with no rows the combo
// stays without a selection.
QComboBox* comboOf(const char* name, ClientDataSet& rows, const char* key, const char* text, const QVariant& current)
{
    auto* combo = named(new QComboBox, name);
    QSignalBlocker quiet(combo);
    const Field& keyField = rows.fieldByName(QString::fromLatin1(key));
    const Field& textField = rows.fieldByName(QString::fromLatin1(text));
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        combo->addItem(rows.displayTextAt(recNo, textField), rows.valueAt(recNo, keyField));
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
    return combo;
}

// A closed or empty dataset gives a null QVariant instead of a field read; callers turn that into
// their own default.
QVariant currentOf(ClientDataSet& rows, const char* key)
{
    return rows.active() && !rows.isEmpty() ? rows.fieldByName(QString::fromLatin1(key)).value() : QVariant();
}
}

QComboBox* GradeCombo(const char* name)
{
    ClientDataSet& grades = dmExtra->cdsPayGrades->opened();
    return comboOf(name, grades, "GRADE_ID", "DESCRIPTION", currentOf(grades, "GRADE_ID"));
}

QComboBox* BranchCombo(const char* name)
{
    return comboOf(name, dmMis->cdsBranches->opened(), "BRANCH_ID", "NAME", UserBranch());
}

QComboBox* CodeFilterCombo(const char* name, ClientDataSet& codes)
{
    QComboBox* combo = comboOf(name, codes.opened(), "CODE", "DESCRIPTION", QVariant());
    QSignalBlocker quiet(combo);
    // The blank item carries a null key, meaning no code chosen. Inserting it ahead of the
    // selected item shifts that selection from 0 to 1, so the index is set back to 0.
    combo->insertItem(0, QString(), QVariant());
    combo->setCurrentIndex(0);
    return combo;
}

QGroupBox* RadioChoice(const char* name, const char* title, std::initializer_list<const char*> items)
{
    auto* group = named(new QGroupBox(QString::fromLatin1(title)), name);
    auto* layout = new QVBoxLayout(group);
    int position = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromLatin1(item));
        button->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(position));
        // The increment comes after the name is made: the first button is named with _0 and
        // checked, the second with _1 and left unchecked.
        button->setChecked(position++ == 0);
        layout->addWidget(button);
    }
    return group;
}

// The position matches the order of the items given to RadioChoice, since the buttons became
// children of the group in that order. Gives -1 when none is checked.
int ChoiceIndex(const QGroupBox* group)
{
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
    for (int position = 0; position < buttons.size(); ++position)
        if (buttons[position]->isChecked())
            return position;
    return -1;
}

// Looks each bookmark up by record number, so the grid's current row stays where it is. A null key
// comes out as 0.
QList<qint64> SelectedKeys(const DBGrid& grid, const char* keyField)
{
    ClientDataSet& rows = *grid.dataSource()->dataSet();
    const Field& key = rows.fieldByName(QString::fromLatin1(keyField));
    QList<qint64> keys;
    for (const Bookmark& row : grid.selectedRows())
        keys << rows.valueAt(rows.recNoOf(row), key).toLongLong();
    return keys;
}

DBGrid* EmployeeGrid(const char* name, DataSource* employees)
{
    DBGrid* grid = NamedGrid(name, employees);
    grid->setReadOnly(true);
    grid->columns().add(QStringLiteral("EMPLOYEE_ID")).setTitle(QStringLiteral("Employee No"));
    GridColumn& fullName = grid->columns().add(QStringLiteral("FullName"));
    fullName.setTitle(QStringLiteral("Name"));
    fullName.setWidth(240);
    grid->onTitleClick = [](DBGrid& clicked, GridColumn& column) {
        clicked.dataSource()->dataSet()->setIndexFieldNames(column.fieldName());
    };
    return grid;
}

void OpenEmployeeEditor(QWidget* parent, ClientDataSet& records)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.isEmpty())
        return;
    // Declared before the editor, so it is destroyed after it and still holds while the editor
    // closes.
    DataSetSettingsGuard kept({&records, &employees});
    TfmEmpEd editor(parent);
    editor.exec();
}

void ShowTerminatedEmployees(bool show)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // The parameter has to be set before the refresh, which reads the rows again with it.
    employees.setParam(QStringLiteral("WITH_TERMINATED"), show ? 1 : 0);
    employees.refresh();
}

// A null choice does not lift its condition but compares with -1: branch 3 with a null grade asks
// for BRANCH_ID 3 and GRADE_ID -1. The filter is off while its text changes.
void FilterEmployees(const QVariant& branch, const QVariant& grade)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    employees.setFiltered(false);
    employees.setFilter((FilterBuilder::equals(QStringLiteral("BRANCH_ID"), branch.isNull() ? -1 : branch.toLongLong())
                         && FilterBuilder::equals(QStringLiteral("GRADE_ID"), grade.isNull() ? -1 : grade.toLongLong()))
                            .text());
    employees.setFiltered(true);
}

// Gives -1 without a current employee row or when his branch is null; BranchCombo then falls back
// to its first branch.
int UserBranch()
{
    const QVariant branch = currentOf(*dmMis->cdsCurEmp, "BRANCH_ID");
    return branch.isNull() ? -1 : branch.toInt();
}

int UserLevel()
{
    // No row or a null level counts as level 0.
    return currentOf(*dmMis->cdsCurEmp, "SECURITY_LEVEL").toInt();
}

bool SeveralBranches()
{
    return dmMis->cdsBranches->opened().recordCount() > 1;
}

void SaveOrDropOnMove(ClientDataSet& records, const std::function<bool()>& save, const std::function<void()>& drop)
{
    // Ends a pending edit first, so that it is counted among the changes below.
    records.checkBrowseMode();
    if (records.changeCount() == 0)
        return;
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
        save();
    else
        drop();
}

}
