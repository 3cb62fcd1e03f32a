#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>
#include <vector>

class ClientDataSet;
class DataSetSettingsGuard;
class DataSource;
class DBGrid;
class QComboBox;
class QPushButton;
class QTableWidget;

// The leave types of one pay grade at a time (PAYROLL_LEAVES of the grade
// chosen in dbluGrades): a grid of the eight leave types VL ... IA with
// their rules, the legend of their codes, Update and Cancel. Opening it
// gives the first grade the default set when it has none and every grade
// without leave types a copy of the first grade's, in one transaction
// ("Grades have to be defined first" without a grade). A grid row edited
// stays dirty until Update writes it back and saves, or Cancel reloads the
// grade; while rows are dirty the grade cannot be changed without the
// question "Changes were made. Do you want to save them?", and the close
// query asks "Data was modified, Do you want to save" (a save that fails
// keeps the frame).
class TfrPayrolLeaves : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrPayrolLeaves(QWidget* owner);
    ~TfrPayrolLeaves() override;

    QComboBox* dbluGrades;
    DBGrid* grdLeaves;
    QTableWidget* StringGrid1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = true;
    bool DetailFrameWasCreated = false;
    bool CdsInitilizing = false;

    Q_INVOKABLE bool OkToClose();
    // Loads the grid rows from the grade's leave types ("Leave was not
    // found" when one of the eight is missing).
    void MoveServerDatasetToCdsData();
    // Writes the dirty grid rows back into the grade's leave types.
    void MoveCdsDataToServerDataset();
    // True when nothing stayed pending.
    bool btnUpdateClick();
    void btnCancelClick();
    void dbluGradesClick();
    void SetBtns();
    // Some grid row changed and not saved.
    bool RowsAreDirty() const;
    // The grid's rows.
    ClientDataSet& Rows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void completeLeaveSets();
    void showGrade(qint64 grade);
    void fillGrades();
    void fillLegend();
    void recordChanged();
    qint64 shownGrade() const;

    std::unique_ptr<DataSetSettingsGuard> m_kept;
    std::unique_ptr<ClientDataSet> m_rows;
    std::unique_ptr<ClientDataSet> m_yesNo;
    DataSource* dsRows;
    std::vector<bool> DsSList;
};
