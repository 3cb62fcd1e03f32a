#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class DataSource;
class QPushButton;
class TdmMis;

// "Error Log Form": the rows of ERROR_LOG (dmMis.cdsErrorLog), the failures
// the program logged, read fresh when the window is shown and by
// "Refresh"; a row can be corrected or deleted ("&Delete", or the
// navigator) and the changes applied with "&Update". "&Cancel" drops them
// and closes. Leaving with changes asks whether to save them: Yes keeps the
// row being edited, No drops that edit only, Cancel stays; then the changes
// kept (deletions, rows posted) are applied, and a refusal keeps the
// window open with them.
class TfmErrorLog : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmErrorLog(TdmMis& dm, QWidget* parent = nullptr);

    DataSource* DataSource1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnRefresh;
    QPushButton* btnDelete;

    bool DataSetWasModified() const { return m_modified; }
    void btnUpdateClick();
    void btnCancelClick();
    void btnRefreshClick();
    void btnDeleteClick();
    // Whether the window may close: the edit in progress kept or dropped as
    // the user answers, the changes kept applied.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

public slots:
    void reject() override;

private:
    void dataChanged();

    TdmMis& m_dm;
    bool m_modified = false;
};
