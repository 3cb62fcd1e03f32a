#pragma once

#include "foundation/ui/BaseFrameUnit.h"

class DBGrid;
class DBNavigator;
class DataSource;
class QListWidget;
class QPushButton;

// The DataBase page: the company's code tables (LookupTables), chosen in
// the list "ListBox1" and edited in one grid of one column. A new row takes
// its CODE from KEYS; "&Post" writes the row being edited, "&Cancel" drops
// it; both are enabled exactly while a row is edited. Shown alone through
// TfmHost::ConfigDataBase, the list is locked on one table and Post or
// Cancel closes the window.
class TfrDatBasConfig : public TBaseFrame {
    Q_OBJECT
public:
    explicit TfrDatBasConfig(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrDatBasConfig() override;

    // The first time: the table of the selected entry (the first when none).
    void FrameShown() override;
    // A row still in edit is posted or dropped as the user answers.
    void FrameHidden() override;
    // Configuration-page contract: -1 nothing edited, 0 dropped, 1 written,
    // 2 the user keeps the page.
    int OkToClose(bool Save);

    QListWidget* ListBox1;
    DBGrid* dbgDbTbls;
    DBNavigator* DBNavigator1;
    QPushButton* btnPost;
    QPushButton* btnCancel;

    bool EditableLookUpWasModified = false;

    void btnPostClick();
    void btnCancelClick();

private:
    void ListBox1Click();
    void DataChange();
    void postRow();
    bool editing() const;
    void closeWhenAlone();

    DataSource* m_table;
    bool FrameWasShown = false;
    int m_shownItem = -1;
};
