#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The filter text and switch of dmMain->cdsJournals as they were when the
// voucher list was opened: the filter frames combine with them, and the
// list gives them back when it closes.
extern QString SavedJournalFilter;
extern bool SavedJournalFiltered;

// What the three filter frames of the voucher list share: "Apply" (btnGo)
// applies the frame's condition to the list (the caption turns to "Clear";
// a second click gives the list back the filter it had when it was opened), "Keep existing
// filter" joins the condition with the list's saved filter, and while the
// filter is applied each change of a control applies it again. The
// conditions are built by the general ledger's filter routines, every typed
// value a literal of the filter grammar.
class TJorVouchFilterFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    QPushButton* btnGo;
    QCheckBox* cbKeepExisting;
    bool btnGoDown = false;
    QString LocalFilter;

    void btnGoClick();
    void ApplyFilter(bool Restore);
    // The condition of the frame's controls; empty when nothing is chosen.
    virtual QString Condition() const = 0;

protected:
    explicit TJorVouchFilterFrame(QWidget* owner, const char* name);
    // Lays the frame's own controls out before the Apply row; call last in
    // the constructor of each frame.
    void finish(QWidget* controls);
    // A change of a control: applied again while the filter is applied.
    void reapply();
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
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
