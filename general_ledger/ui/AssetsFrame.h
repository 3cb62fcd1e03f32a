#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class ClientDataSet;
class DataSource;
class DBGrid;
class QPushButton;
class TfmAssetMvmnt;
class TfmAssetTypes;

// The list of the asset register (all assets of all branches,
// dmMain->cdsAssets) in the accounting workbook or the modal host: "&New"
// and "&Edit" (also the grid's double click) open the record
// (TfrAssetDetail: frame command 156 in the workbook, the modal host
// otherwise), "Add new type" and "Movement details" the type and movement
// windows the list owns, "Close" closes the frames (or the host). A click
// on the title of the id, name, owning department or serial number orders
// the list by it.
class TfrAssets : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrAssets(QWidget* owner);
    ~TfrAssets() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* Button1; // "Add new type"
    QPushButton* Button2; // "Movement details"
    QPushButton* btnClose;
    TfmAssetTypes* fmAssetTypes;
    TfmAssetMvmnt* fmAssetMvmnt;
    int FrameHi = 420;
    int FrameWi = 760;

    // Without asset types the type window comes first; then a new asset.
    void btnNewClick();
    // The current asset read again (when it holds no change) and shown.
    void btnEditClick();
    void btnCloseClick();
    void Button1Click();
    void Button2Click();
    void DBGrid1TitleClick(const QString& fieldName);

    // The record frame of the current asset: frame command 156 to the
    // workbook, else the record entered in the modal host. Used by the
    // record frame's way back too (155 / closing the host).
    static void ShowAssetRecord(QWidget* from);
    static void ShowAssetList(QWidget* from);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // An exception of New or Edit: shown, then "Do you want to cancel the
    // updates?" (Yes drops the pending changes).
    void askToCancel(const QString& message);
    QString m_sortedBy;
};
