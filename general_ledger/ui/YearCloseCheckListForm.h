#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct TYearClosing;

// "Year Closing Check List": the year and branch being closed, the
// company's income summary, retained earnings and drawings categories,
// and the three steps ("&Generate vouchers", "Set accounts opening
// balances", "Close year"), run by general_ledger/YearClosing.h.
class TfmYearCloseCheckList : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmYearCloseCheckList(QWidget* parent = nullptr);
    ~TfmYearCloseCheckList() override;

    QLabel* lblCompName;
    QComboBox* dbluFiscalYear;
    QComboBox* dbluBranch;
    QLabel* dbluIncomeSummary;
    QLabel* dbluRetainedEarnings;
    QLabel* dbluDividendPayable;
    QPlainTextEdit* Memo1;
    QPushButton* btnCloseYear;
    QPushButton* btnMoveAccounts;
    QPushButton* btnPost;

    // Prepares the year; false (told) when there is nothing to close.
    bool Prepare();

private:
    void showCategories();
    void pickCategory(const char* column);
    void setButtons();
    void showLog();
    void step(const std::function<void()>& work);

    std::unique_ptr<TYearClosing> m_state;
};
