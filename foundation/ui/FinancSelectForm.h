#pragma once

#include "foundation/ui/CheckListSelectForm.h"

class QComboBox;

// "Financial Selection Form": the financial categories below 9000
// (dmMain.cdsFinanSelect: key FinancialId, the category number as text, and
// the texts Class and Normal) filled from the categories (FINANCIAL_ID,
// DESCRIPTION, CLASS, NORMAL), with Class the description of the account
// class and Normal that of the category type. The combos comClass ("Class")
// and comType ("Type") filter the list on those texts, both conditions
// joined by " and " whatever the order of choosing. Ticks are counted row by
// row: tick all adds the rows shown that were clear, clear all takes off
// those that were ticked, and rows hidden by the filter keep their ticks and
// their share. "Total Set" is written only while it reads 0, or when the
// list is made anew. Closing clears any ticked category from 9000 up that a
// caller put in the list.
class TfmFinancSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    // cdsAccClasses and cdsFinanCatTypes: CODE and DESCRIPTION.
    TfmFinancSelect(ClientDataSet& list, ClientDataSet& cdsFinancial, ClientDataSet& cdsAccClasses,
                    ClientDataSet& cdsFinanCatTypes, QWidget* parent = nullptr);

    QComboBox* comClass;
    QComboBox* comType;
    QString Combo1Filter;
    QString Combo2Filter;

    void comClassClick();
    void comTypeClick();

protected:
    void fillList() override;
    void FormShow() override;
    void FormClose() override;
    void countAll(bool selected, int changed) override;

private:
    void applyFilter(const QString& justUsed, const QString& other);

    ClientDataSet& m_financial;
    ClientDataSet& m_classes;
    ClientDataSet& m_types;
};
