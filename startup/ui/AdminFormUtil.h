#pragma once

#include <functional>

class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QPushButton;
class QWidget;
class TdmMis;

// Small routines the administration windows share.

// Runs a button's work; its failure is shown in the user's language (an
// abort stays silent). False when it failed.
bool RunShowingFailure(const std::function<void()>& work);
// The same with the wait cursor, for work that asks nothing.
bool RunBusy(const std::function<void()>& work);
// A push button with its object name and English text.
QPushButton* NamedButton(const char* name, const char* text, bool enabled = true);
// A grid over source with its object name.
DBGrid* NamedGrid(const char* name, DataSource* source);
// Pending changes at the end of a window's work: "Data was modified, Do
// you want to save" (Yes, No, Cancel). Yes runs save, which tells whether
// everything was saved; No runs drop. True when the window may go on.
bool SaveOrDropChanges(const std::function<bool()>& save, const std::function<void()>& drop);
// The record being edited cancelled and the change log emptied (nothing on
// a closed dataset).
void DropPendingChanges(ClientDataSet& dataSet);
// "The changes you made was not saved... make sure you entered all
// required data. ...": a save that left changes pending.
void ShowChangesNotSaved();
// Back in English: each grid of the form that selects single cells starts
// at its first column again.
void SelectFirstColumns(QWidget& form);

// The employee choice of the database user windows: every employee of
// dmMis.cdsEmpLu, terminated ones too, by first and last name, none chosen.
void FillEmployeeBox(QComboBox& box, TdmMis& dm);
// Puts dmMis.cdsEmployees on the employee chosen in the box; raises
// AppError "Employee was not found" when he is not there (terminated).
// False when none is chosen.
bool LocateChosenEmployee(const QComboBox& box, TdmMis& dm);
