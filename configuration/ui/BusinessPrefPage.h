#pragma once

#include "configuration/ui/PrefPage.h"

#include <QComboBox>
#include <QList>
#include <QVariant>
#include <functional>
#include <utility>

class ClientDataSet;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// A business-area preference page over one part of PrefRec: the page
// names how its controls are taken into a part (TakeControls); the store
// step and the change test follow from it. Texts the page shows are data,
// never translated.
template <class Part>
class TPrefPageOn : public TPrefPage {
public:
    TPrefPageOn(Part Globals::TPrefRec::*member, void (*write)(), QWidget* AOwner, WId AParentWnd)
        : TPrefPage(AOwner, AParentWnd, PrefPartOf(member, write)), m_member(member)
    {
    }

protected:
    virtual void TakeControls(Part& part) const = 0;
    Part& current() const { return Globals::PrefRec.*m_member; }
    bool StoreStep() override
    {
        TakeControls(current());
        return true;
    }
    bool ControlsChanged() const override
    {
        Part shown = current();
        TakeControls(shown);
        return !(shown == current());
    }

private:
    Part Globals::TPrefRec::*m_member;
};

// A list box over a lookup list's rows (key and shown field), filled anew
// by refill() each time the page is shown, optionally with the rows that
// pass a filter. It holds a key: a key the list does not hold shows
// nothing.
class TLookupBox : public QComboBox {
public:
    TLookupBox(QWidget* parent, const char* name, ClientDataSet* list, const char* keyField, const char* shownField);

    // recNo is the list's row number, from 1.
    std::function<bool(ClientDataSet& list, int recNo)> RowFilter;
    void refill();
    // Fills the box with rows (key, text) given by the page instead.
    void setRows(const QList<std::pair<int, QString>>& rows);
    // Shows the row whose key is key; none when the list does not hold it.
    void showKey(int key);
    // The key shown; null when none is.
    QVariant chosenKey() const;
    // The key shown, or kept when none is.
    int chosenKeyOr(int kept) const;

private:
    ClientDataSet* m_list;
    QString m_keyField;
    QString m_shownField;
};

// The defaults of a new customer or vendor as both party pages show them
// (group "Customer Preferences" or "Vendor Preferences"): type, currency,
// field, city, state, country, contact job title and contact method.
struct TPartyDefaultControls {
    TLookupBox* Type;
    TLookupBox* Currency;
    TLookupBox* Field;
    QLineEdit* City;
    QLineEdit* State;
    QLineEdit* Country;
    QLineEdit* JobTitle;
    TLookupBox* ContactMethod;
};
// The fields of a part that the group edits.
struct TPartyDefaultFields {
    int& Type;
    int& Currency;
    int& Field;
    QString& City;
    QString& State;
    QString& Country;
    QString& JobTitle;
    int& ContactMethod;
};
// Builds the group in parent; names: the type's and the field's boxes
// (dblDefaultCustType, dblDefaultCustField, ...), over their lists.
QGroupBox* PartyDefaultsGroup(QWidget* parent, const char* caption, const char* typeName, ClientDataSet* types,
                              const char* fieldName, ClientDataSet* fields, TPartyDefaultControls& controls);
void LoadPartyDefaults(const TPartyDefaultControls& controls, const TPartyDefaultFields& part);
void TakePartyDefaults(const TPartyDefaultControls& controls, const TPartyDefaultFields& part);

// A caption and its control on the next row of a form grid.
void AddRow(QGridLayout* grid, const char* caption, QWidget* control);
// A long caption (it wraps) above its control across the grid.
void AddWideRow(QGridLayout* grid, const char* caption, QWidget* control);
// A named one-line edit and a named text box, their texts kept as data.
QLineEdit* NamedEdit(QWidget* parent, const char* name);
QPlainTextEdit* NamedMemo(QWidget* parent, const char* name);
