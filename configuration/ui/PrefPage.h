#pragma once

#include "configuration/PrefPart.h"
#include "foundation/ui/BaseFrameUnit.h"

#include <QGroupBox>
#include <QStringList>
#include <utility>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

// The base of the preference pages that the preference host (TfrPref)
// carries on its sheets. A page edits one part of PrefRec:
//   FrameShown   the load step: the controls from PrefRec's part;
//   FrameHidden  the store step: the controls into PrefRec's part, nothing
//                written (the values are in effect at once);
//   Save         store step, SavedPrefRec's part := PrefRec's, the section
//                written, then the host is told to close its frames;
//   Cancel       PrefRec's part := SavedPrefRec's, load step, host told.
// A page counts as changed when a tested control differs from PrefRec or
// PrefRec's part differs from SavedPrefRec's, so a page edited and left is
// still asked about when the host closes.
//
// A page class is registered with the frame registry under its class name
// by RegisterPrefFrames (PrefFrame.cpp); the host makes the page of a sheet
// by that name the first time the sheet is shown.
class TPrefPage : public TBaseFrame {
    Q_OBJECT

public:
    TPrefPage(QWidget* AOwner, WId AParentWnd, TPrefPart part);
    ~TPrefPage() override;

    void FrameShown() override;
    void FrameHidden() override;

    // The close contract of settings pages: -1 nothing changed, 0 the
    // changes were dropped, 1 saved, 2 stay. With Save false a changed
    // page asks "Changes are not saved, Save changes?" (Yes saves, No
    // cancels, any other answer stays); with Save true it saves unasked.
    // Saving or dropping here does not tell the host to close its frames:
    // it is closing for what the user chose next.
    int OkToClose(bool Save);
    bool Changed();
    // The page's unsaved edits dropped without a question: PrefRec's part
    // back to the saved one and the controls reloaded.
    void DropChanges();

    // Store step, SavedPrefRec's part := PrefRec's, section written; false
    // when the store step failed (its fault was shown) and nothing was
    // written.
    bool SaveChanges();
    // SaveChanges, then the host is told to close its frames.
    bool btnSaveClick();
    void btnCancelClick();

    QPushButton* btnSave;   // "&Save", the default button
    QPushButton* btnCancel; // "&Cancel"

protected:
    // The page's controls go into Body, above the footer with the buttons.
    QVBoxLayout* Body;
    // Two columns side by side in Body, the first on the reading side.
    std::pair<QVBoxLayout*, QVBoxLayout*> TwoColumns();

    // The load step. A fault is shown by the page.
    virtual void LoadStep() = 0;
    // The store step; false when it stopped on a fault it showed.
    virtual bool StoreStep() = 0;
    // Whether a tested control differs from PrefRec's part.
    virtual bool ControlsChanged() const = 0;

private:
    TPrefPart m_part;
};

// A group of radio buttons that the preference pages set and read by item
// index (-1: none checked), as the pages store item indexes or values
// chosen by index. Each button is named <group name>_<index> for tests.
class TPrefRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TPrefRadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent);

    int itemIndex() const;
    // An index outside the items leaves the checked button as it is.
    void setItemIndex(int index);
    int count() const;

private:
    QButtonGroup* m_group;
};
