#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <functional>

class ClientDataSet;
class DBLookupComboBox;
class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Short employee form": the main data and the database login of the
// employee on the current row of the employees dataset, on three pages
// ("General info", "Work info", "Admin"), each caption over its own column.
// "Age" shows the years since the birth date. The database password and
// its confirmation are typed, never shown from the row: the row keeps only
// the password's hash, which closing writes; the typed password stays in
// memory for the caller (password()), which makes the employee's server
// user with it. The mail password is written when one is typed.
//
// "&Close" is enabled once the confirmation box has been left with a user
// id, a password that is not empty and the same password twice; until then
// closing is refused ("Add user access info (user name and password)").
// Closing posts the row, applies the employees dataset (a refused row is
// shown and the window stays open) and then calls OnApplied.
class TfmShortEmp : public LanguageDialog {
    Q_OBJECT

public:
    // The lists the combos choose from: the country names (CONT_ID, NAME),
    // the security levels and the job descriptions (CODE, DESCRIPTION; no
    // job descriptions: the code is typed).
    struct Lists {
        ClientDataSet* countries = nullptr;
        ClientDataSet* securityLevels = nullptr;
        ClientDataSet* jobDescriptions = nullptr;
    };

    TfmShortEmp(ClientDataSet& cdsEmployees, const Lists& lists, QWidget* parent = nullptr);
    ~TfmShortEmp() override;

    QTabWidget* PageControl1;
    DBLookupComboBox* dbluSecurityLevel;
    QLabel* lblSecurityLevel;
    QLineEdit* edPasWrd;
    QLineEdit* edConfirmPasWrd;
    QToolButton* sbShowPasWrd;
    QLineEdit* edEmailPasWrd;
    QLabel* lblAge;
    QPushButton* btnClose;

    // Called after a close that applied the employees (the first data
    // module reloads its employee lookup when a new employee was inserted).
    std::function<void()> OnApplied;

    // The password typed, once "&Close" is enabled.
    QString password() const;

    void edConfirmPasWrdExit();
    void sbShowPasWrdClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveRow();
    void showAge();

    ClientDataSet& m_employees;
    DataSource* m_source;
};
