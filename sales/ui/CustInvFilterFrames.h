#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QString>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// The filter text and switch of dmSales->cdsCustInvoices when the invoice
// list opened: the panels fall back to them, the list gives them back when
// it goes.
extern QString SavedListFilter;
extern bool SavedListFiltered;

// What the invoice list's two filter panels share. They always act on
// dmSales->cdsCustInvoices. "Apply" (btnGo) applies the panel's expression
// and turns to "Clear"; "Clear" gives the list back the filter it was
// opened with, or none at all when "Keep existing filter" is not checked.
// "Keep existing filter" joins the expression with that filter; it is
// disabled when the list had none.
class TCustInvFilterPanel : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    QPushButton* btnGo;
    QCheckBox* cbKeepExisting;
    bool btnGoDown = false;
    // The expression this panel last applied; empty when none.
    QString LocalFilter;

    void btnGoClick();
    void ApplyPanelFilter(bool RestoreExisting);
    // The panel's expression from its controls; empty when nothing chosen.
    virtual QString Expression() const = 0;

protected:
    TCustInvFilterPanel(QWidget* owner, const char* name);
    void finish(QWidget* controls);
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
};

// Dates: from and to by the period, the entry date, the due date or the
// on-time discount date ("Use"); the last two use the from-date only.
class TfrCustInvDateFilter : public TCustInvFilterPanel {
    Q_OBJECT
public:
    explicit TfrCustInvDateFilter(QWidget* owner);
    QDateEdit* tdpFromDate;
    QDateEdit* tdpToDate;
    QButtonGroup* RadioGroup1;
    QString Expression() const override;
};

// Persons: the customer, the originator and the last editor. While the
// filter is applied every change (and the Delete key, which empties a box)
// applies it again.
class TfrCustInvPersonFilter : public TCustInvFilterPanel {
    Q_OBJECT
public:
    explicit TfrCustInvPersonFilter(QWidget* owner);
    QComboBox* dbluCustomer;
    QComboBox* dbluOrigin;
    QComboBox* dbluEditor;
    QString Expression() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reapply();
};
