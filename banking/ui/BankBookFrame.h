#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DBGrid;
class DataSource;
class QComboBox;
class QPushButton;

// What the bank book and the reconciliation share: the bank chooser over
// dmMain->cdsBanks (choosing a bank moves the bank list, which the bank's
// rows follow) and the way out: in the workbook back to the bank list when
// it is the workbook's main frame, else to no frame; in the modal host the
// host closes.
namespace BankFrames {
QComboBox* BankChooser(QWidget* parent);
// Puts the chooser on the bank current in the bank list (the first when
// none is); false when there are no banks.
bool ShowCurrentBank(QComboBox* chooser);
// Moves the bank list to the bank chosen; false when none is chosen.
bool LocateChosenBank(QComboBox* chooser);
void Leave(QWidget* frame);
// A push button with its object name and caption.
QPushButton* Button(QWidget* parent, const char* name, const char* caption);
}

// The bank book: a bank's entries with the voucher behind each, read-only.
class TfrBankBook : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrBankBook(QWidget* owner = nullptr);

    QComboBox* dbluBank;
    DBGrid* ItemsGrid;
    QPushButton* Button1; // "&Close"
    int FrameWi = 760;
    int FrameHi = 460;

    void dbluBankClick();
    void Button1Click();

private:
    DataSource* m_source;
};
