#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DataSource;
class ListLookupCombo;
class DbConnection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QueryDataSet;

// What the two search windows (TfmSearch, TfmGenSearch) share: the window
// ("Search Form", a tool window) and the finding in its list.
//
// - edKey ("Enter Code"): typing locates the first row whose first field
//   begins with the text, letter case ignored; edTitle (lblDescrip "Enter
//   Description") does the same on the text field. A character the field
//   cannot hold is refused with a beep. Any change of either box first
//   puts the list back in the grid when it showed a search result; entering
//   one box clears the other and the criterion.
// - comboCriteria ("Selection Criteria"): the caller's criteria, hidden or
//   disabled without any.
// - DBGrid1 on DataSource: the list, or the last search result.
// - edSqlSearch, comSearchField and btnSqlSearch: the rows of the table
//   whose chosen field holds the words (LIKE, a bound parameter).
// - "&OK" (default) and "&Cancel"; a double click on the grid is OK.
// On closing, KeyNo is the first field of the grid's current row as a 64-bit
// integer (0 when there is none), whatever the result; callers read it
// after OK.
class SearchWindow : public LanguageDialog {
    Q_OBJECT

public:
    qint64 KeyNo = 0;

    QString TableName;
    QString TxtSrchFieldName;

    QLineEdit* edKey;
    QLineEdit* edTitle;
    QLabel* lblDescrip;
    QLabel* lblCriteria;
    ListLookupCombo* comboCriteria;
    DBGrid* DBGrid1;
    DataSource* dsSource;
    QLineEdit* edSqlSearch;
    QComboBox* comSearchField;
    QPushButton* btnSqlSearch;

    // The rows the grid shows: the list or the search result.
    ClientDataSet* shownRows() const;
    bool showsSearchResult() const;

protected:
    SearchWindow(DbConnection& connection, int width, QWidget* parent);
    ~SearchWindow() override;

    // Shows the list in the grid; the finding works on it.
    void setList(ClientDataSet* list);
    ClientDataSet* list() const { return m_list; }
    // The criteria combo on aCriteriaData's dataset (its first field the
    // key, its second the text); false when it has no rows.
    bool attachCriteria(DataSource* aCriteriaData);
    // Fills comSearchField with TableName's fields (disabled without a
    // table) and names the text field on the description label and the
    // grid's second column.
    void prepareSearchFields();
    // Runs sql on the search result and shows it.
    void showSearchResult(const QString& sql, const QVariantMap& params);
    // Back from a search result to the list.
    void showList();
    // Locates by the code box, as its change does.
    void edKeyChange();
    // Called when a criterion is chosen.
    virtual void comboCriteriaClick() {}
    // Called as the window closes, after KeyNo was set.
    virtual void closing() {}

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DbConnection& m_connection;

private:
    void edTitleChange();
    void edSqlSearchChange();
    void btnSqlSearchClick();
    bool refusesKey(QLineEdit* edit, const QString& typed) const;
    void locate(const QString& fieldName, const QString& text);

    ClientDataSet* m_list = nullptr;
    QueryDataSet* m_result;
};
