#pragma once

#include "foundation/ui/LanguageDialog.h"

class QComboBox;
class QPushButton;

// "Branch Account Duplicating": copies the accounts of a source branch (of
// one department and one division when chosen) without job or cost into a
// destination branch (with another department and division when chosen),
// skipping the accounts the destination has (AccountChart).
class TfmCopyAccount : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmCopyAccount(QWidget* parent = nullptr);

    QComboBox* dbluSrcBranch;
    QComboBox* dbluDstBranch;
    QComboBox* dbluSrcDep;
    QComboBox* dbluDstDep;
    QComboBox* dbluSrcDiv;
    QComboBox* dbluDstDiv;
    QPushButton* btnClear;
    QPushButton* btnCreate;

    void btnClearClick();
    void btnCreateClick();
};
