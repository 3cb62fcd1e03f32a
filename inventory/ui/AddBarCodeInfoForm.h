#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The bar-code information of makers made parts (made for each use): the
// makers listed in "PartFiles.xml" of the set-up folder (one FileName a
// maker), a maker's file (FileName + ".xml", a client-dataset file) read
// into the grid with "Load company parts", filtered by one of its fields
// and a value; "Add current", "Add selected" and "Add all records" make
// parts of the rows (PartList::AddPartFromMakerRow), the last two applying
// them once at the end. A file that cannot be read is told; the dialog
// stays open.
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
    void applyParts();
    std::unique_ptr<ClientDataSet> m_makers;
    std::unique_ptr<ClientDataSet> m_info;
    DataSource* m_source;
    bool m_loaded = false;
};
