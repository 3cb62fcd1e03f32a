#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;

// "Employee List Form": the employees of dmMis->cdsEmployees (those not
// terminated), ordered by first name while it is shown, or by number after
// a click on the number's title. The search box finds, as it is typed, the
// employee of that exact number (ordered by number, digits only) or the
// first whose first name begins with the text in any letter case; a text
// that matches nobody leaves the current employee. New and Edit open the
// employee editor; closing puts the employees back in LAST_NAME order.
// "Print salary list" prints the salary list with its totals. The grid shows
// the number, first and last name, job title, nationality, wage type and
// monthly salary, titled in the interface language at each show and at
// the language message.
class TfmEmpList : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmEmpList(QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    QLineEdit* edTitle;
    QLabel* lblDigitsOnly;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* BtnPrint;
    QPushButton* btnClose;

    void edTitleChange(const QString& text);
    void DBGrid1TitleClick(const QString& fieldName);
    void btnNewClick();
    void btnEditClick();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void done(int result) override;

private:
    void showEditor();
    void titleColumns();
    bool m_byNumber = false;
};
