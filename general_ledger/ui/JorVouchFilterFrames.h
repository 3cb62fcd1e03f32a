#pragma once

#include "foundation/ui/ListFilterPanel.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// The filter text and switch of dmMain->cdsJournals as they were when the
// voucher list was opened: the filter frames combine with them, and the
// list gives them back when it closes.
extern QString SavedJournalFilter;
extern bool SavedJournalFiltered;

// What the three filter frames of the voucher list share (TListFilterPanel
// over dmMain->cdsJournals and its saved filter): a cleared frame gives the
// list back what it showed before; a condition is joined with the saved
// filter when "Keep existing filter" is checked. The conditions are built by
// the general ledger's filter routines, every typed value a literal of the
// filter grammar.
class TJorVouchFilterFrame : public TListFilterPanel {
    Q_OBJECT
public:
    void ApplyFilter(bool Restore) override;
    // The condition of the frame's controls; empty when nothing is chosen.
    virtual QString Condition() const = 0;

protected:
    TJorVouchFilterFrame(QWidget* owner, const char* name);
};

// Persons: the description holds a text; the creator; the last editor.
class TfrJorVouchPersonFilter : public TJorVouchFilterFrame {
    Q_OBJECT
public:
    explicit TfrJorVouchPersonFilter(QWidget* owner);
    QCheckBox* cbDescrip;
    QLineEdit* edDescrip;
    QComboBox* dbluOrigin;
    QComboBox* dbluEditor;
    QString Condition() const override;
};

// Dates: the voucher's period, or the day it was entered on, from and to.
class TfrJorVouchDateFilter : public TJorVouchFilterFrame {
    Q_OBJECT
public:
    explicit TfrJorVouchDateFilter(QWidget* owner);
    QRadioButton* rbPeriod;
    QRadioButton* rbEntryDate;
    QDateEdit* tdpFromDate;
    QDateEdit* tdpToDate;
    QString Condition() const override;
};

// Miscellaneous: the debit total between two amounts; auto-reverse vouchers;
// reversing vouchers; vouchers entered here (no source document).
class TfrJorVouchMisFilter : public TJorVouchFilterFrame {
    Q_OBJECT
public:
    explicit TfrJorVouchMisFilter(QWidget* owner);
    QCheckBox* cbAmount;
    QLineEdit* edFrom;
    QLineEdit* edTo;
    QCheckBox* cbReversable;
    QCheckBox* cbReversed;
    QCheckBox* cbLocal;
    QComboBox* dbluLEDGER;
    QString Condition() const override;
};
