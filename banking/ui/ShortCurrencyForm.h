#pragma once

#include "banking/ExchangeRateUpdate.h"
#include "foundation/ui/LanguageDialog.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

// The rate table form ("Currency rates form"): every ISO currency's rate
// with its link, the day of the last update and the days between updates.
// "Update rates" fetches the daily rates document and shows the proposed
// rates beside the stored ones (the document's address is kept with the
// interval), marking those that move more than 20 %;
// "&Update" applies them all; "&Cancel" closes leaving the rates as they
// are. Opening the form changes nothing. The buttons that change data need
// the rate table's edit right.
class TfmShortCurrency : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmShortCurrency(QWidget* parent = nullptr);

    QTableWidget* DBGrid1;
    QLineEdit* Edit1;         // "Last update"
    QLineEdit* Edit2;         // "update duration"
    QLineEdit* edAddress;     // the rates document's https address
    QPushButton* BitBtn2;     // saves the interval and the address
    QPushButton* btnUpdXchngRate;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void btnUpdXchngRateClick();
    void btnUpdateClick();
    void BitBtn2Click();

private:
    void showRates();
    void showSchedule();
    QList<ExchangeRateUpdate::TRateProposal> m_proposals;
};
