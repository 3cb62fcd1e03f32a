#pragma once

#include "foundation/SelectionList.h"
#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSource;
class GridColumn;
class QGridLayout;
class QLineEdit;
class QToolButton;

// The check-list selection windows: a selection list (SelectionList.h) of a
// data module shown as a grid whose first column is a check box, a record
// navigator, "tick all" (btnSelAll) and "clear all" (btnUnSelAll), and two
// grey counters, edTotalSelected ("Total Selected") and edTotalSet ("Total
// Set"). The window is modal and keeps nothing itself: the ticks stay in
// the list between showings until a caller clears them (btnUnSelAllClick),
// and the caller reads the ticked rows and the counters afterwards.
//
// Showing: the list is closed (the members that keep it open say so) and
// opened again, with its rows and ticks; an empty list is filled from its
// source (fillList), nothing ticked and "Total Selected" 0; "Total Set"
// becomes the number of rows. A click on the
// check-box column ticks or clears the row (posted at once) and counts it
// in "Total Selected"; tick all sets that count to the number of rows and
// clear all to 0. Closing posts a pending edit.
class TfmCheckListSelect : public LanguageDialog {
    Q_OBJECT

public:
    ~TfmCheckListSelect() override;

    ClientDataSet& list() const { return m_list; }
    DataSource* dsList;
    DBNavigator* navigator;
    QToolButton* btnSelAll;
    QToolButton* btnUnSelAll;
    QLineEdit* edTotalSelected;
    QLineEdit* edTotalSet;
    DBGrid* DBGrid1;

    // The counters' texts as integers (AppError when one is not a number).
    int TotalSelected() const;
    int TotalSet() const;

    void btnSelAllClick();
    void btnUnSelAllClick();
    void DBGrid1CellClick(GridColumn& column);

protected:
    // What tells the members apart.
    struct Scheme {
        const char* objectName;
        const char* caption;
        QString keyField;        // the list's key field
        const char* keyTitle;    // the key column's title; null: no key column
        const char* descriptionTitle = nullptr; // null: the field's name
        bool lowerCaseCounters = false;          // "Total selected", "Total set"
        bool counters = true;
        bool closeListOnShow = true;
    };
    TfmCheckListSelect(ClientDataSet& list, const Scheme& scheme, QWidget* parent);

    // Fills the empty list from its source.
    virtual void fillList() = 0;
    // The empty list filled from its source, "Total Selected" back to 0.
    void refill();
    // Each showing, after the language switch.
    virtual void FormShow();
    // As the window closes.
    virtual void FormClose();
    // Tick all, clear all and a click, counted.
    virtual void countAll(bool selected, int changed);
    virtual void countClick(bool selected);

    void setTotalSelected(int count);
    void setTotalSet(int count);
    // The area above the grid, for a member's own controls.
    QGridLayout* topArea() const { return m_top; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    ClientDataSet& m_list;
    Scheme m_scheme;

private:
    QGridLayout* m_top;
};

// Departments (dmMain.cdsDepSelect, key DepartmentId, 16-bit) from the
// departments of the first data module.
class TfmDepSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmDepSelect(ClientDataSet& list, ClientDataSet& cdsDepartments, QWidget* parent = nullptr);

protected:
    void fillList() override;

private:
    ClientDataSet& m_source;
};

// Divisions (dmMain.cdsDivSelect, key DivisionId, 16-bit).
class TfmDivSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmDivSelect(ClientDataSet& list, ClientDataSet& cdsDivisions, QWidget* parent = nullptr);

protected:
    void fillList() override;

private:
    ClientDataSet& m_source;
};

// Funds (dmMain.cdsFundSelect, key FundId, 64-bit); closing the window
// closes the list too.
class TfmFundSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmFundSelect(ClientDataSet& list, ClientDataSet& cdsFunds, QWidget* parent = nullptr);

protected:
    void fillList() override;
    void FormClose() override;

private:
    ClientDataSet& m_source;
};

// The jobs of the chosen project (dmExtraSale.cdsJobSelect, key JobId),
// emptied and refilled at every showing with "Total Selected" back to 0.
class TfmJobSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmJobSelect(ClientDataSet& list, ClientDataSet& cdsJobsByProject, QWidget* parent = nullptr);

protected:
    void fillList() override;
    void FormShow() override;

private:
    ClientDataSet& m_source;
};

// Cost centers (dmExtraSale.cdsCostSelect, key CostId); the list stays open
// across showings.
class TfmCostSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmCostSelect(ClientDataSet& list, ClientDataSet& cdsCosts, QWidget* parent = nullptr);

protected:
    void fillList() override;

private:
    ClientDataSet& m_source;
};

// "Group Selection" (dmMain.cdsAccSelect, key Id, 64-bit) over rows the
// caller chooses: cdsAnyTbl, whose first field is the key and second the
// description. The list stays open across showings.
class TfmAccSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    explicit TfmAccSelect(ClientDataSet& list, QWidget* parent = nullptr);

    ClientDataSet* cdsAnyTbl = nullptr;

protected:
    void fillList() override;
};

// "Selection Form" over the list of funds (dmMain.cdsFundSelect); a caller
// may fill the list itself before showing. Only the check box and the
// description ("Name") show, and the navigator moves nothing.
class TfmCustVendSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    TfmCustVendSelect(ClientDataSet& list, ClientDataSet& cdsFunds, QWidget* parent = nullptr);

protected:
    void fillList() override;

private:
    ClientDataSet& m_source;
};
