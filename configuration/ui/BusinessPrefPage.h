#pragma once

#include "configuration/PrefSection.h"
#include "foundation/ui/BaseFrameUnit.h"

#include <QComboBox>
#include <QList>
#include <QVariant>
#include <functional>

class ClientDataSet;
class QBoxLayout;
class QGridLayout;
class QPushButton;

// A business-area preference page: it shows one part of PrefRec, takes
// its controls back into PrefRec when it is left (FrameHidden), and
// writes the part's section only by Save; Cancel puts the saved part back.
// It counts as changed while what it shows or what it left in PrefRec
// differs from the saved part, so the host's close question covers a page
// that was edited and then left.
class TBusinessPrefPage : public TBaseFrame {
    Q_OBJECT

public:
    explicit TBusinessPrefPage(QWidget* AOwner, WId AParentWnd = 0);

    void FrameShown() override;
    void FrameHidden() override;
    // -1 nothing changed, 0 changes discarded, 1 changes saved, 2 stay.
    // Save false asks "Changes are not saved, Save changes?".
    int OkToClose(bool Save);
    void btnSaveClick();
    void btnCancelClick();

    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    // The page's part of PrefRec into the controls.
    virtual void LoadPage() = 0;
    // The controls into the page's part of PrefRec.
    virtual void StorePage() = 0;
    virtual bool PageUnsaved() const = 0;
    virtual void SavePart() = 0;
    virtual void CancelPart() = 0;
    // Puts the page's body and the Save and Cancel footer into the frame.
    void placeBody(QWidget* body);
};

// A page over the part of one PrefSection: the page names how its
// controls are taken into a part (TakeControls); storing, the change test,
// Save and Cancel follow from it.
template <class Part>
class TPrefPageOn : public TBusinessPrefPage {
public:
    TPrefPageOn(PrefSection<Part> section, QWidget* AOwner, WId AParentWnd) : TBusinessPrefPage(AOwner, AParentWnd), m_section(section) {}

protected:
    virtual void TakeControls(Part& part) const = 0;
    const PrefSection<Part>& section() const { return m_section; }
    void StorePage() override { TakeControls(m_section.current()); }
    bool PageUnsaved() const override
    {
        Part shown = m_section.current();
        TakeControls(shown);
        return m_section.unsaved(shown);
    }
    void SavePart() override { m_section.save(); }
    void CancelPart() override { m_section.cancel(); }

private:
    PrefSection<Part> m_section;
};

// A list box over a lookup list's rows (key and shown field), filled
// anew by refill() each time the page is shown, optionally with the rows
// that pass a filter. It holds a key: a key the list does not hold shows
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

// A caption and its control on the next row of a form grid.
void AddRow(QGridLayout* grid, const char* caption, QWidget* control);
// A long caption (it wraps) above its control across the grid.
void AddWideRow(QGridLayout* grid, const char* caption, QWidget* control);

class QLineEdit;
class QPlainTextEdit;
// A named one-line edit and a named text box.
QLineEdit* NamedEdit(QWidget* parent, const char* name);
QPlainTextEdit* NamedMemo(QWidget* parent, const char* name);
