#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DBGrid;
class DataSource;
class QComboBox;
class QLineEdit;
class QPushButton;

// The reconciliation of a bank: the user ticks the entries that the bank's
// statement shows (a double-click on "Select" or on the date, or a date
// typed), reads Balance, Adjusted (the ticked entries) and Outstanding,
// and marks the ticked entries reconciled; "UnReconcile all records" takes
// the chosen bank's entries back. The ticks stay on the screen until then;
// the rules and the writing are the reconciliation service's.
class TfrBankReconcile : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrBankReconcile(QWidget* owner = nullptr);
    ~TfrBankReconcile() override;

    QComboBox* dbluBank;
    QPushButton* btnSelAll;
    QPushButton* btnUnSelAll;
    QLineEdit* edBalance;
    QLineEdit* edAdjusted;
    QLineEdit* edOutstanding;
    DBGrid* ItemsGrid;
    QPushButton* btnEdit;   // "Reconcile Selected"
    QPushButton* Button2;   // "UnReconcile all records"
    QPushButton* btnBack;
    int FrameWi = 900;
    int FrameHi = 520;

    void dbluBankClick();
    void ItemsGridDblClick();
    void ItemsGridColExit();
    void btnSelAllClick();
    void btnUnSelAllClick();
    void btnEditClick();
    void Button2Click();
    void btnBackClick();
    // Adjusted and Outstanding from the ticks.
    void ShowTotals();

private:
    void refresh();
    void setAll(int selected);
    DataSource* m_source;
};
