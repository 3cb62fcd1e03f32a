#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class DataSource;
class DBGrid;
class DBImage;
class QLabel;
class QPushButton;

// The photos of the current part of dmMain->cdsInvParts ("Part Photo
// Form", dmMain->cdsPhotos): a grid of their names beside the picture of
// the one chosen, decoded from the row's bytes. "Load From File" and "Clip
// board paste" put a picture into the chosen photo, "&Save" applies the
// photos (no refused row tolerated), "&Cancel" drops what is not saved. A
// new photo left without a name is asked about: named, or dropped.
class TfmPartPhoto : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPartPhoto(QWidget* parent = nullptr);
    ~TfmPartPhoto() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    DBImage* Image1;
    QLabel* lblPart;
    QLabel* lblDescription;
    QPushButton* btnLoadFromFile;
    QPushButton* btnPaste;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void btnLoadFromFileClick();
    void btnPasteClick();
    void btnSaveClick();
    void btnCancelClick();
    // Leaving the grid: false keeps the user in it (a new photo to name).
    bool LeaveGrid();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void putPicture(const QByteArray& bytes);
};
