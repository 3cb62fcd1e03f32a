#pragma once

#include "foundation/ui/BaseFrameUnit.h"

class ClientDataSet;
class DBGrid;
class QPushButton;
class TChartRecordPanel;

// The workbook's list frames of the chart: a grid of a dataset of dmMain
// with "&New" (inserts a row and opens the detail frame), "&Edit" (and a
// double click: the row read again, then the detail frame) and "Close";
// a click on a column title in the sort list sorts by it.
class TChartListFrame : public TBaseFrame {
    Q_OBJECT
public:
    TChartListFrame(ClientDataSet& rows, int detailCommand, QWidget* AOwner, WId AParentWnd);

    DBGrid* Grid;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnClose;

    void btnNewClick();
    void btnEditClick();

protected:
    // Columns (field, title) and the fields a title click sorts by.
    void SetColumns(std::initializer_list<std::pair<const char*, const char*>> columns, const QStringList& sortFields);

private:
    ClientDataSet& m_rows;
    int m_detailCommand;
};

// The account list (frame command 3): number, description, class, type.
class TfrGlAccount : public TChartListFrame {
    Q_OBJECT
public:
    explicit TfrGlAccount(QWidget* AOwner, WId AParentWnd = 0);
};

// The financial category list (frame command 153).
class TfrFinanCategoy : public TChartListFrame {
    Q_OBJECT
public:
    explicit TfrFinanCategoy(QWidget* AOwner, WId AParentWnd = 0);
};

// The workbook's detail frames of the chart: the record panel of the
// account or category dialog with "&Back" (the list's command).
class TChartDetailFrame : public TBaseFrame {
    Q_OBJECT
public:
    TChartDetailFrame(ClientDataSet& rows, int table, int listCommand, QWidget* AOwner, WId AParentWnd);

    TChartRecordPanel* Panel;
    Q_INVOKABLE bool OkToClose();
    void FrameShown() override;

protected:
    virtual bool EditingIsAllowed() const = 0;

private:
    int m_listCommand;
};

// An account (frame command 2).
class TfrGlAccountDetail : public TChartDetailFrame {
    Q_OBJECT
public:
    explicit TfrGlAccountDetail(QWidget* AOwner, WId AParentWnd = 0);

protected:
    bool EditingIsAllowed() const override;
};

// A financial category (frame command 152).
class TfrFinanCatDetail : public TChartDetailFrame {
    Q_OBJECT
public:
    explicit TfrFinanCatDetail(QWidget* AOwner, WId AParentWnd = 0);

protected:
    bool EditingIsAllowed() const override;
};
