#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class DBGrid;
class DataSource;
class QAction;
class QPushButton;
class TJournalEntry;
class TfmMainAcc;
class TfrJorVouchDateFilter;
class TfrJorVouchMisFilter;
class TfrJorVouchPersonFilter;

// The general ledger's voucher list (frame command 11 of the workbook) over
// dmMain->cdsJournals, the branch's vouchers newest first. New and Edit
// open the entry frame (command 10); Import brings vouchers in from the
// SQL source window (each saved and posted) or from the data packet files
// of the temporary folder (each saved, unposted); the three filter frames
// live in the workbook's filter panel behind Filter > Persons, Dates and
// Miscellaneous. The list's own filter is given back when the frame goes.
class TfrJornales : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrJornales(QWidget* owner);
    ~TfrJornales() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDuplicate; // "Import"
    QPushButton* btnClose;
    TfrJorVouchPersonFilter* PersonFilter;
    TfrJorVouchDateFilter* DateFilter;
    TfrJorVouchMisFilter* MisFilter;
    int FrameHi = 0;
    int FrameWi = 0;

    void btnNewClick();
    void btnEditClick();
    void btnCloseClick();
    void btnDuplicateClick();
    // The text import (Yes) or the file import (No), through the entry rules.
    void ImportText(TJournalEntry& entry);
    void ImportFiles(TJournalEntry& entry);
    // Shows one filter frame in the workbook's filter panel (filter 1 to 3).
    void ShowFilter(int which);
    // A View item ticked adds its term to the list's filter, unticked takes
    // it out.
    void ToggleView(QAction* view, const QString& term);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void buildWorkbook();
    void releaseWorkbook();
    void DBGrid1TitleClick(int column);

    // The workbook that shows the frame; null in the modal host.
    TfmMainAcc* m_book = nullptr;
    QList<QMetaObject::Connection> m_workbook;
    DataSource* m_checkSource = nullptr;
    int m_boldColumn = -1;
};
