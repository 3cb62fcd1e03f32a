#pragma once

#include "foundation/ui/ListFilterPanel.h"

#include <QString>

class QButtonGroup;
class QComboBox;
class QDateEdit;

// The filter text and switch of dmSales->cdsCustInvoices when the invoice
// list opened: the panels fall back to them, the list gives them back when
// it goes.
extern QString SavedListFilter;
extern bool SavedListFiltered;

// What the invoice list's two filter panels share (TListFilterPanel over
// dmSales->cdsCustInvoices and its saved filter): "Clear" gives the list
// back the filter it was opened with, or none at all when "Keep existing
// filter" is not checked; "Keep existing filter" joins the expression with
// that filter.
class TCustInvFilterPanel : public TListFilterPanel {
    Q_OBJECT
public:
    void ApplyFilter(bool RestoreExisting) override;
    // The panel's expression from its controls; empty when nothing chosen.
    virtual QString Expression() const = 0;

protected:
    TCustInvFilterPanel(QWidget* owner, const char* name);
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
};
