#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QMap>
#include <QWidget>
#include <functional>

class ClientDataSet;
class DataSource;
class DBGrid;
class GridColumn;
class QAction;
class QPushButton;

// A list frame of the accounting workbook: a read-only grid (DBGrid1) over
// one client dataset of a data module, with "&New", "&Edit" (also the
// grid's double click) and "Close" and the member's own buttons on Panel1.
// New and Edit open the area's detail frame with its frame command; Close
// sends frame command 1. While the list lives it fills the workbook's menu
// entries it names (print entries, views) and empties them when it goes.
// The members of the sales and purchasing lists derive from it and say
// what differs.
class TDocListFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    // detailCommand: the frame command of the area's detail frame.
    TDocListFrame(ClientDataSet& dataSet, int detailCommand, QWidget* owner);
    ~TDocListFrame() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    QWidget* Panel1;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnClose;
    int FrameHi = 0;
    int FrameWi = 0;

    ClientDataSet& DataSet() const { return *m_dataSet; }

    // New: the database administrator's login is refused ("an actual
    // employee is required to do this operation"), and so is a user the
    // list does not let add (RefusalToAdd); header and items made
    // writable, their edits cancelled and pending changes dropped (told),
    // a header row inserted, the list-only entries hidden, the detail
    // frame's command sent. Edit: the same refusal; after a detail frame
    // deleted a document the current row read again with its items; the
    // list-only entries hidden; the command sent.
    virtual void btnNewClick();
    virtual void btnEditClick();
    void btnCloseClick();
    // Orders the rows by the column's entry of the sort table (an index
    // name, or field names with a leading "-" for descending); a column
    // without one leaves the order.
    void DBGrid1TitleClick(const QString& fieldName);
    // The "Not Posted" view of a list that offers it (BindNotPostedView):
    // toggles the unposted rows only and flips the entry's check.
    void ToggleNotPostedView();
    bool NotPostedShown() const { return m_notPosted; }

    // Whether a list frame holds the workbook entry now (bound, not yet
    // given back).
    static bool HeldByList(const QAction* entry);

protected:
    // The document's items (null for a list of single records) and the
    // menu entries New and Edit hide.
    ClientDataSet* ItemsDataSet = nullptr;
    QList<QAction*> ListOnlyEntries;
    // The dataset's filter cleared and unset when the list goes.
    bool ClearFilterWhenFreed = false;
    GridColumn& addColumn(const char* field, const char* title = nullptr, bool rightAligned = false);
    QPushButton* addButton(const char* name, const char* caption);
    // Sort entries of the title clicks: field -> index name ("ndxId") or
    // "@FIELD" for an order by that field.
    QMap<QString, QString> SortBy;
    // The database administrator's login is refused (the message shown).
    static bool RefuseDbAdmin();
    // Why the user may not add a record to the list: the database server
    // does not let him add to the list's table or take its key
    // (TableRights::RefusalToAdd); a list may add rules of its own. Empty
    // when he may. While it is not, New is offered disabled, the reason as
    // its hint, and New's roads refuse with it (RefuseToAdd).
    virtual QString RefusalToAdd();
    // Shows RefusalToAdd() and answers true when there is one.
    bool RefuseToAdd();
    // New's start: header and items writable, edits cancelled, pending
    // changes dropped with the message, a header row inserted.
    void InsertDocument();
    // The frame command to the workbook (or the window that hosts the list).
    void SendCommand(int code);
    // The workbook's File entries 4 to 6 and View entries 1 to 4; null
    // without a workbook.
    static QAction* FileEntry(int n);
    static QAction* ViewEntry(int n);
    // A print entry's handler: the family's list report by name.
    static std::function<void()> PrintList(const char* family, const char* report);
    // New or Edit of a list of parties (customers, vendors): the print
    // entry 4 becomes ContactCaption, hidden, then as OpenRecord.
    void OpenPartyRecord(bool newRecord, const QString& ContactCaption);
    // New or Edit of a list of single records: `first` (when given) runs,
    // then New appends a row, Edit reads the current row again when it
    // holds no change, and the detail frame is opened; a failure is shown
    // and "Do you want to cancel the updates?" asked (Yes drops the pending
    // changes).
    void OpenRecord(bool newRecord, const std::function<void()>& first = {});
    int DetailCommand() const { return m_detailCommand; }
    // Shows the detail frame: its frame command to the workbook. A list
    // that also lives outside the workbook shows it its own way there.
    virtual void ShowDetail();
    // A workbook menu entry (File 4 to 6, View 1 and 2) bound to a handler
    // for the list's life, captioned (translated) and shown; the entry's
    // previous binding is dropped when the list goes.
    void bindEntry(QAction* entry, const QString& caption, std::function<void()> handler, bool translate = true);
    // The entries bound by this list, hidden (or given back their caption)
    // when the list goes.
    void releaseEntries();
    // The workbook's "Preferences" entry shows that preference page (every
    // tab page) in the modal host for the list's life.
    void bindPreferencePage(const QString& frameClass);
    void showEntries(const QList<QAction*>& entries, bool visible);
    // View entry 1 becomes the checkable "Not Posted" view for the list's
    // life (unchecked again when the list goes).
    void BindNotPostedView();
    // The workbook's status box shows the list's POSTED as "Posted"
    // (read-only) while the list lives.
    void ShowPostedBox();

    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    ClientDataSet* m_dataSet;
    int m_boldColumn = -1;
    int m_detailCommand;
    static constexpr char BoundFrameProperty[] = "boundByListFrame";
    bool boundHere(const QAction* entry) const;
    QList<QAction*> m_bound;
    bool m_postedBoxShown = false;
    bool m_notPostedBound = false;
    bool m_notPosted = false;
};
