#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class DBGrid;
class DataSource;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TPerCloseCheckList;

// "Period Closing Check List": the pages of the work before a branch's
// period is shut (general, currency, job costing, income tax), shown one
// after another. Each button forwards to TPerCloseCheckList, which keeps
// the step and writes it.
class TfmPerCloseCheckList : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPerCloseCheckList(QWidget* parent = nullptr);
    ~TfmPerCloseCheckList() override;

    // Before it is shown: the branch's name and whether unposted vouchers
    // remain in the period.
    void Prepare(const QString& BranchName, bool UnpostedRecordsExists);

    QStackedWidget* pages;
    QLabel* lblBranchName;
    QLabel* lblLastPayment;
    QLabel* lblNextPayment;
    QPushButton* btnStart;
    QPushButton* btnNext0;
    QPushButton* btnCheckUnposted;
    QPushButton* btnVat;
    QCheckBox* chkPrintCheck;   // "Print Check for"
    QLineEdit* edBeneficiary;   // shown while the box is ticked
    QPushButton* btnCurrencyWizard;
    QPushButton* btnCardWizard;
    QPushButton* btnNext1;
    QPushButton* btnAutoUpdate; // "Press to auto update all currency"
    QPushButton* btnUpdateRate;
    QPushButton* btnCancelRate;
    DBGrid* dbgXchngRates;      // the exchange-rate list, read-only
    QPushButton* btnContinue;
    QPushButton* btnNext2;
    QPushButton* btnIncomeTax;
    QPushButton* btnFinish;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeCurrencyPage();
    QWidget* makePage(const QStringList& texts, QList<QPushButton*> buttons, bool withPrevious);
    void setPageButtons();
    void showVatDates();
    void runWizard(const QString& name);

    std::unique_ptr<TPerCloseCheckList> m_list;
};
