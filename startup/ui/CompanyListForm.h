#pragma once

#include "foundation/ui/TranslateUi.h"
#include "platform/dataset/ScopedHandler.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSource;
class QPushButton;

// The company list ("Company Selection Form"): the grid of the workstation's
// company books (cdsCompList: "Name", "Book folder"), a navigation bar,
// "&Select" (OK, the current row's book is the one to open), "Cancel",
// "&New" (list another book of the base folder) and "&Refresh" (the list
// follows the book folders). A double click renames a book; cancelling the
// name keeps the old one. When it opens without the current book in the
// list, the base folder has moved: the user gives the new one, and failing
// that the last good copy "COMPANIES.BAK" is put back. Changes made while
// it is open are saved ("Data was changed. Save?") to "COMPANIES.XML" and
// "COMPANIES.BAK" when it closes, or discarded by reading the list again;
// a user below security level 2 who is not the database administrator may
// change nothing.
class TfmCompanyList : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    explicit TfmCompanyList(ClientDataSet& list, QWidget* parent = nullptr);
    ~TfmCompanyList() override;

    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    DataSource* DataSource1;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QPushButton* btnNew;
    QPushButton* btnRefresh;
    // The list was changed while the window was open.
    bool DataWasPosted = false;

    void btnNewClick();
    // Returns whether the list changed.
    bool btnRefreshClick();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    bool changeBaseFolder();
    void reloadList();

    ClientDataSet& m_list;
    bool m_mayEdit = true;
    std::optional<ScopedHandler<std::function<void(ClientDataSet&)>>> m_afterPost;
};
