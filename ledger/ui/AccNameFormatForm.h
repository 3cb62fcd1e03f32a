#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Account Name Structure": the company's account structure, five
// component lists ("Not defined", "Department", "Division", "Fund", "Job",
// "Cost") and their separators. A list that repeats another's choice, and
// every list after a "Not defined", fall back to "Not defined". "&Save"
// asks and writes the structure into the company row (AccountChart).
class TfmAccNameFormat : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAccNameFormat(QWidget* parent = nullptr);

    std::array<QComboBox*, 5> cComp;
    QLineEdit* edFin;
    QLineEdit* edFinSep;
    QLineEdit* edDepSep;
    QLineEdit* edDivSep;
    QLineEdit* edFundSep;
    QLineEdit* edJobSep;
    QLabel* lblCurFormat;
    QLabel* lblNewFormat;
    QPushButton* Button1;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // The structure and separators in the boxes.
    std::pair<QString, QString> NewStructure() const;
    void Button1Click();
    void btnSaveClick();
    // Keeps the lists consistent after list i changed.
    void cCompChange(int i);

private:
    void load();
    std::array<QLineEdit*, 5> separatorBoxes() const;
};
