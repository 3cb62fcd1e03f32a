#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;

// The account type of a new major of the statement layout: five choices in
// one row; a click on one closes the dialog. ItemIndex() is the choice
// (0 assets .. 4 equity), -1 when the dialog was closed without one.
class TfmAccType : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmAccType(QWidget* parent = nullptr);

    int ItemIndex() const;

    QGroupBox* RadioGroup1;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    QButtonGroup* m_items;
};

// Shows the dialog modally and gives the chosen account type (1 to 5), or 0
// when it was closed without a choice.
int AskAccountType(QWidget* parent);
