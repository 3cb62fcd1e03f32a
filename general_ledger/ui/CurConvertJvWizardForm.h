#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class DBGrid;
class DataSource;
class QLabel;
class QPushButton;

// "Currency Convert JV Wizard": the exchange rates of the foreign
// currencies for a last correction, then "Create", which writes the
// currency conversion voucher of the period being closed
// (general_ledger/CurrencyConversion.h) and offers to open it at once in
// the voucher entry frame of the modal host, to be checked and posted.
// status: 0 nothing written, 1 a voucher written, 2 nothing to convert.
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
    // The rate rows the show offers (sets the rate list's filter); false:
    // nothing to convert, Create stays off.
    virtual bool prepareRates();
    // Writes the voucher of this wizard; Key: the voucher written.
    virtual int createVoucher(qint64* Key);
    void dataChanged();

private:
    void create();
    void warnOfOtherAccounts();
    bool m_written = false;
    bool m_nothing = false;
};

// The same wizard over the credit cards' accounts that carry a currency:
// Accounts (collected at each show) are revalued at the rates of their
// currencies, which alone the rate list shows.
class TfmCardCurConvertJvWizard : public TfmCurConvertJvWizard {
    Q_OBJECT
public:
    explicit TfmCardCurConvertJvWizard(QWidget* parent = nullptr);

    QList<qint64> Accounts;

protected:
    bool prepareRates() override;
    int createVoucher(qint64* Key) override;
};
