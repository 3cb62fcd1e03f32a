#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DBLookupComboBox;
class DataSource;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TPartSearchList;

// The part search ("Search Form", "Select record" while it is shown): every
// part, or the parts a vendor sells. Typing in "Enter Description" or in
// the maker's number box ("Vendor no") moves to the first part whose
// description or maker's number begins with the text (letter case aside);
// entering either box empties the maker's number box and orders the list
// by that box's field. A part type keeps the parts of that type (none, or
// Delete in its box: all). The word search lists again the parts whose
// description holds the words typed (TPartSearchList::FindWords), the reset
// button the whole list. The panel "Part vendor names" lists the vendors of
// the current part, again at every move. "&OK" or a double click chooses.
// However it closes, PartId is the current part (0 for an empty list) and
// PartVendId the vendor given, else the vendor picked in the panel (0 when
// none is). The caller may set HostCds (the part list to leave on the
// chosen part) and Tag (the part detail frame class a "New part" button
// offers; the button shows only while that frame class exists and to a
// user who may change parts).
class TfmPartSearch : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPartSearch(QWidget* parent = nullptr);
    ~TfmPartSearch() override;

    QLineEdit* edDescription;
    QLineEdit* edMakerNo;
    DBLookupComboBox* dbluPartType;
    QLineEdit* edWords;
    QPushButton* btnSearch;
    QPushButton* btnReset;
    DBGrid* DBGrid1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnNewPart;
    QGroupBox* pnlVendors;
    QListWidget* lstVendors;

    // The vendor given to Select (0: every part), the statement of its list,
    // the part and vendor chosen when the dialog closed.
    int VendorId = 0;
    QString PartSql;
    qint64 PartId = 0;
    qint64 PartVendId = 0;
    ClientDataSet* HostCds = nullptr;
    QString Tag;

    // Shows the search modally; 1 when a part was chosen (OK), else 2.
    int Select(int Vendor);
    // The list as Select shows it, without showing the dialog.
    void Prepare(int Vendor);
    // Chooses the current part and closes with OK.
    void SelectCurrent();
    // The word search and the reset button.
    void btnSearchClick();
    void btnResetClick();
    // The current part's vendors into the panel.
    void FillPartVendors();
    // The part type chosen (null: none).
    void PartTypeChanged();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findFrom(const char* field, const QString& text);
    void setSearchButton();
    // "New part": a new row of the part list entered in the part record
    // (Tag) in the modal host; a part saved there is listed and current.
    void newPart();
    bool offersNewPart() const;
    TPartSearchList* m_list;
    DataSource* m_source;
};
