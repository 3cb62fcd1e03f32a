/*
 * Builds a dialog of one check box and two radio groups and turns their state into a
 * TInitialInvSetupAnswer. Qt does not link a check box with radio groups, so the click handlers do
 * it: ticking the box clears the set-up group, and a click in either group unticks the box. Ask
 * runs the dialog and then reads the widgets through Answer, so a handler that wants a certain
 * answer has to leave it in the widgets.
 */
#include "inventory/ui/InitialInvSetupForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A radio group of the items, the first chosen.
QButtonGroup* radioGroup(QGroupBox* box, std::initializer_list<const char*> items)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    // Ids count from 0 in the order of the list, so a checked id is the item's position;
    // reordering the captions changes what Answer returns.
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromLatin1(item), box);
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    // The list needs at least one item, since button(0) is null for an empty group.
    group->button(0)->setChecked(true);
    return group;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const char* title)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
}

TfmInitialInvSetup::TfmInitialInvSetup(QWidget* parent) : LanguageDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fmInitialInvSetup"));
    setWindowTitle(QStringLiteral("Initial Inventory Setup"));
    cbNormalInvAdjustment = new QCheckBox(QStringLiteral("This is normal inventory adjustment. Do normal updates only"), this);
    cbNormalInvAdjustment->setObjectName(QStringLiteral("cbNormalInvAdjustment"));
    rgLastInitialInvSetup = groupBox(this, "rgLastInitialInvSetup", "This is initial inventory setup,");
    lastInitialInvSetup =
        radioGroup(rgLastInitialInvSetup, {"I have additional records to add, Show me this again to add more",
                                           "This is the last Inventory Setup record. Don't show me this again"});
    rgManualPartCostEntry = groupBox(this, "rgManualPartCostEntry", "Initial setup part cost");
    manualPartCostEntry = radioGroup(rgManualPartCostEntry, {"Use part average cost (cost already set for each part)",
                                                             "Prompt me to enter the cost of each part"});
    btnUpdate = namedButton(this, "btnUpdate", "&OK");
    btnUpdate->setDefault(true);
    btnCancel = namedButton(this, "btnCancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("This form is only to used for initial inventory setup. So select the right option"), this));
    layout->addWidget(cbNormalInvAdjustment);
    layout->addWidget(rgLastInitialInvSetup);
    layout->addWidget(rgManualPartCostEntry);
    layout->addWidget(new QLabel(QStringLiteral("Select an option and press OK or Press Cancel to cancel"), this));
    layout->addLayout(buttons);
    // clicked and idClicked come from clicks and not from setChecked, so the handlers can change
    // each other's controls without setting one another off.
    connect(cbNormalInvAdjustment, &QCheckBox::clicked, this, [this] { cbNormalInvAdjustmentClick(); });
    connect(lastInitialInvSetup, &QButtonGroup::idClicked, this, [this] { cbNormalInvAdjustment->setChecked(false); });
    connect(manualPartCostEntry, &QButtonGroup::idClicked, this, [this](int item) { rgManualPartCostEntryClick(item); });
    connect(btnUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfmInitialInvSetup::~TfmInitialInvSetup() = default;

// An exclusive group keeps one button checked once a choice is made, so exclusivity is lifted
// while the buttons are cleared. Afterwards checkedId is -1 until the user picks again.
void TfmInitialInvSetup::clearLastInitialInvSetup()
{
    lastInitialInvSetup->setExclusive(false);
    for (QAbstractButton* button : lastInitialInvSetup->buttons())
        button->setChecked(false);
    lastInitialInvSetup->setExclusive(true);
}

// Unticking the box changes nothing else: the set-up group stays as it is. The message is a notice
// without an answer to act on, so the tick stands.
void TfmInitialInvSetup::cbNormalInvAdjustmentClick()
{
    if (!cbNormalInvAdjustment->isChecked())
        return;
    tell("This form will not be shown again, Are you sure");
    clearLastInitialInvSetup();
}

void TfmInitialInvSetup::rgManualPartCostEntryClick(int item)
{
    cbNormalInvAdjustment->setChecked(false);
    // Item 1 is the second option, the one that prompts for costs; item 0 needs no warning.
    if (item == 1)
        ShowTranslatedMessage(tr("You will be asked for the average cost for each item added.") + u' '
                              + tr("So you should be prepared with the cost for each item"));
}

// The widgets are cleared before closing because Ask reads them even after a rejection. The answer
// is then NormalAdjustment false and LastInitialSetup -1, with the cost option as it was left.
void TfmInitialInvSetup::btnCancelClick()
{
    cbNormalInvAdjustment->setChecked(false);
    clearLastInitialInvSetup();
    reject();
}

TInitialInvSetupAnswer TfmInitialInvSetup::Answer() const
{
    TInitialInvSetupAnswer answer;
    answer.NormalAdjustment = cbNormalInvAdjustment->isChecked();
    answer.LastInitialSetup = lastInitialInvSetup->checkedId();
    // A group with nothing checked gives -1, which is raised to 0, the average cost option.
    // LastInitialSetup above keeps its -1, so "no choice" can be told from the first item there.
    answer.ManualCostEntry = qMax(0, manualPartCostEntry->checkedId());
    return answer;
}

// The result of exec is not looked at; the dialog is a local object, so its widgets are still
// there to be read once it has closed.
TInitialInvSetupAnswer TfmInitialInvSetup::Ask(QWidget* parent)
{
    TfmInitialInvSetup dialog(parent);
    dialog.exec();
    return dialog.Answer();
}
