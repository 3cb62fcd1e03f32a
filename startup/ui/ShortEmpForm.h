#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBEdit;
class DBLookupComboBox;
class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TdmMis;

// "Short employee form": the main data and the database login of the
// employee on the current row of the first data module's employees, on
// three pages ("General info", "Work info", "Admin"), each caption over its
// own column. "Age" shows the years since the birth date. The database
// password and its confirmation are typed, never shown from the row (which
// keeps only the password's hash); closing hands them to the data module,
// which stores the hash and gives the employee's server user the password.
// The mail password, when one is typed, goes to the mail passwords the data
// module keeps apart.
//
// "&Close" is enabled while the user id, a password that is not empty and
// the same password twice are typed (leaving the confirmation box tells
// what is missing); until then closing is refused ("Add user access info
// (user name and password)").
// Closing posts the row, applies the employees (a refused row is shown and
// the window stays open) and, after a new employee was inserted, reloads
// the employee lookup.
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

    TfmShortEmp(TdmMis& dm, const Lists& lists, QWidget* parent = nullptr);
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

    void edConfirmPasWrdExit();
    void sbShowPasWrdClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool accessComplete() const;
    void saveRow();
    void showAge();

    DBEdit* m_userId = nullptr;
    TdmMis& m_dm;
    ClientDataSet& m_employees;
    DataSource* m_source;
};
