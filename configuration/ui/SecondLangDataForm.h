#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DBNavigator;
class DataSource;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// "Database data / Second language": the second-language names of the
// rows of the lookup tables (SecondLangNames), the table chosen in
// lbTblNames, its main-language rows in dbgMain beside its second-language
// rows in dbgSecondary. "From path" loads the second-language rows from a
// data-packet file named in Edit1. Closing asks about unsaved edits.
class TfmSecondLangLuData : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmSecondLangLuData(QWidget* parent = nullptr);
    ~TfmSecondLangLuData() override;

    QListWidget* lbTblNames;
    DBGrid* dbgMain;
    DBNavigator* navMain;
    DBGrid* dbgSecondary;
    DBNavigator* navSecondary;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QCheckBox* cbFromPath;
    QPushButton* Button2;
    QPushButton* Button5;
    QPushButton* Button1;

    void Button2Click();
    void Button5Click();
    void Button1Click();
    void SpeedButton1Click();

    void done(int result) override;

private:
    DataSource* m_main;
    DataSource* m_second;
};
