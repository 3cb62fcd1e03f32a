#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QSet>

class ClientDataSet;
class DBGrid;
class DataSource;
class QLineEdit;
class QPushButton;

// The part search ("Part Search"): the parts of the part list
// (dmMain->cdsInvParts), or only those a vendor sells (PART_VENDORS),
// narrowed as the user types (number, maker's number, bar code or words of
// the description); "Select" (or a double click) chooses the current part.
// The caller may set HostCds (the part list to leave on the chosen part)
// and Tag (the part detail frame class a "New part" button offers; the
// button shows only while that frame class exists).
class TfmPartSearch : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPartSearch(QWidget* parent = nullptr);
    ~TfmPartSearch() override;

    QLineEdit* edSearch;
    DBGrid* DBGrid1;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QPushButton* btnNewPart;
    ClientDataSet* HostCds = nullptr;
    QString Tag;
    // The chosen part's key after Select answered 1.
    qint64 PartId = 0;

    // Shows the search modally; 1 when a part was chosen, else 2.
    int Select(qint64 VendorId);
    // The list as Select shows it (the vendor's parts when VendorId is not 0).
    void Prepare(qint64 VendorId);
    // Chooses the current part and closes.
    void SelectCurrent();
    // The text typed into the search box.
    void SearchChanged(const QString& text);

private:
    void newPart();
    std::unique_ptr<ClientDataSet> m_parts;
    DataSource* m_source;
    QSet<qint64> m_vendorParts;
    qint64 m_vendorId = 0;
    QString m_text;
};
