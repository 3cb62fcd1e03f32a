#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;
class QLabel;
class QPushButton;

// "Currency Convert JV Wizard": the exchange rates of the foreign
// currencies for a last correction, then "Create", which writes the
// currency conversion voucher of the period being closed
// (general_ledger/CurrencyConversion.h). status: 0 nothing written, 1 a
// voucher written, 2 nothing to convert.
class TfmCurConvertJvWizard : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmCurConvertJvWizard(QWidget* parent = nullptr);
    ~TfmCurConvertJvWizard() override;

    int status = 0;

    QLabel* lblBranchName;
    QLabel* lblPeriod;
    DBGrid* DBGrid1;
    DataSource* DataSource1;
    QPushButton* btnCreate;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void dataChanged();
    void create();
    bool m_written = false;
};
