#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>
#include <memory>

class ClientDataSet;
struct Bookmark;
class DataSource;
class DBGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The vendors' part files window (made for each use): the makers listed in
// "PartFiles.xml" of the set-up folder, a maker's file read into the grid
// with "Load company parts" (inventory/PartFiles.h), filtered by one of its
// fields and a value; "Add current", "Add selected" and "Add all records"
// make parts of those rows, all saved or none, and say how many were added
// and passed over. A file refused is told, naming its line and column;
// the dialog stays open.
class TfmAddBarCodeInfo : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAddBarCodeInfo(QWidget* parent = nullptr);
    ~TfmAddBarCodeInfo() override;

    // The set-up folder by default; tests name their own.
    QString Folder;
    QComboBox* cbMakers;
    DBGrid* DBGrid1;
    QComboBox* cbFilterField;
    QLineEdit* edFilterValue;
    QLabel* lblCopied;
    QPushButton* btnLoad;
    QPushButton* btnAddCurrent;
    QPushButton* btnAddSelected;
    QPushButton* btnAddAll;
    QPushButton* btnClose;
    ClientDataSet& Makers() const { return *m_makers; }
    ClientDataSet& Info() const { return *m_info; }

    // Reads PartFiles.xml of Folder into the maker list.
    void LoadMakers();
    void btnLoadClick();
    void btnAddCurrentClick();
    void btnAddSelectedClick();
    void btnAddAllClick();
    // The filter field and value on the grid's rows (the value a literal).
    void ApplyFilter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addParts(const QList<Bookmark>& rows);
    std::unique_ptr<ClientDataSet> m_makers;
    std::unique_ptr<ClientDataSet> m_info;
    DataSource* m_source;
    bool m_loaded = false;
};
