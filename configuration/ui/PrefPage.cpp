/*
 * Gives the preference pages their common layout, their buttons and the flow of loading, storing,
 * saving and cancelling. Derived classes supply the steps that move values between the controls
 * and PrefRec, while m_part moves them between PrefRec and the saved copy. Saving therefore runs
 * from the controls outward, and dropping runs the other way. The radio group at the end maps
 * buttons to item indexes for the pages.
 */
#include "configuration/ui/PrefPage.h"

#include "foundation/Translate.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TPrefPage::TPrefPage(QWidget* AOwner, WId AParentWnd, TPrefPart part) : TBaseFrame(AOwner, AParentWnd), m_part(std::move(part))
{
    auto* layout = new QVBoxLayout(this);
    // Left empty for the derived constructor to fill. The stretch of 1 gives it the spare height
    // and keeps the footer at the bottom.
    Body = new QVBoxLayout;
    layout->addLayout(Body, 1);
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnSave = new QPushButton(QStringLiteral("&Save"), footer);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), footer);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addWidget(footer);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TPrefPage::~TPrefPage() = default;

void TPrefPage::FrameShown()
{
    LoadStep();
}

void TPrefPage::FrameHidden()
{
    // The result is not used: the page is left even when the store step fails.
    StoreStep();
}

std::pair<QVBoxLayout*, QVBoxLayout*> TPrefPage::TwoColumns()
{
    auto* columns = new QHBoxLayout;
    auto* first = new QVBoxLayout;
    auto* second = new QVBoxLayout;
    columns->addLayout(first);
    columns->addLayout(second);
    Body->addLayout(columns);
    return {first, second};
}

bool TPrefPage::Changed()
{
    // Leaving a page stores its controls, so the first test turns false while the second still
    // sees the edit.
    return ControlsChanged() || m_part.Changed();
}

int TPrefPage::OkToClose(bool Save)
{
    if (!Changed())
        return -1;
    if (!Save) {
        const DialogAnswer answer =
              Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
        if (answer == DialogAnswer::No) {
            DropChanges();
            return 0;
        }
        if (answer != DialogAnswer::Yes)
            return 2;
    }
    // The host is closing already: what the user chose next goes on.
    return SaveChanges() ? 1 : 2;
}

bool TPrefPage::SaveChanges()
{
    // Has to come before Commit, which works on PrefRec's part; a false here leaves the saved copy
    // as it was.
    if (!StoreStep())
        return false;
    m_part.Commit();
    return true;
}

bool TPrefPage::btnSaveClick()
{
    if (!SaveChanges())
        return false;
    PostToHost(HANDLE_FRAME_COMMAND, 1, 0);
    return true;
}

void TPrefPage::DropChanges()
{
    // Restore comes first: LoadStep reads PrefRec and would otherwise bring the dropped edits
    // back.
    m_part.Restore();
    LoadStep();
}

void TPrefPage::btnCancelClick()
{
    DropChanges();
    PostToHost(HANDLE_FRAME_COMMAND, 1, 0);
}

TPrefRadioGroup::TPrefRadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    // Set before the loop, which builds the button names from it: item 2 of rgHeaderKind becomes
    // rgHeaderKind_2.
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + u'_' + QString::number(i));
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
}

int TPrefRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TPrefRadioGroup::setItemIndex(int index)
{
    // The ids start at 0, so an index of -1 finds no button and does not clear a choice.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

int TPrefRadioGroup::count() const
{
    return m_group->buttons().size();
}
