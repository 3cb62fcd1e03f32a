#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DBGrid;
class DataSource;
class QComboBox;
class QLabel;
class QPushButton;

// A credit card's statements: the statement chosen for the card, its
// figures, and the card-book transactions on it with their local totals.
// The adding view (the toggle released) lists the card's transactions on
// no statement; "Add selected items to statement" puts the selected ones on
// the statement (making one when the card has none). Post writes the
// statement's adjustment voucher; "&Delete" deletes an unposted statement.
// The rules and the writing are the statement service's.
class TfrCardReconcile : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrCardReconcile(QWidget* owner = nullptr);
    ~TfrCardReconcile() override;

    QComboBox* dbluCard;
    QComboBox* dbluStatement;
    QPushButton* btnNotAdded;
    QPushButton* btnAdd;
    QLabel* lblStatus;
    QPushButton* btnNew;
    QPushButton* btnUpdateState;
    QPushButton* btnAbort;
    DBGrid* ItemsGrid;
    QPushButton* btnBack;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnPost;
    QPushButton* btnNewItem;
    QPushButton* btnDelete;
    bool EditingIsAllowed = false;
    int FrameWi = 960;
    int FrameHi = 560;

    Q_INVOKABLE bool OkToClose();
    void dbluCardClick();
    void dbluStatementClick();
    // Going into the grid with the statement being edited asks to save it
    // first; No leaves the focus on the statement's Update.
    void ItemsGridEnter();
    void btnNotAddedClick(bool userClicked);
    void btnAddClick();
    void btnNewClick();
    void btnUpdateStateClick();
    void btnAbortClick();
    void btnNewItemClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnPostClick();
    void btnDeleteClick();
    void btnBackClick();
    void SetBtns();

private:
    bool addingView() const;
    qint64 currentStatement() const;
    void fillStatements(qint64 show);
    // The card's statements read again, the first one shown.
    void showCardStatements();
    void readItems();
    bool saveStatement();
    DataSource* m_statement;
    DataSource* m_items;
    DataSource* m_unassigned;
    bool m_built = false;
};
