/*
 * A modal question with five radio buttons whose group ids run from 0 to 4 in the order of the
 * text array. Clicking a button accepts the dialog at once, and the checked id outlives exec(), so
 * AskAccountType can read it afterwards and add 1.
 */
#include "reports/ui/AccTypeForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfmAccType::TfmAccType(QWidget* parent)
    : QDialog(parent), RadioGroup1(new QGroupBox(QStringLiteral("ACCOUNT TYPE"), this)), m_items(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("fmAccType"));
    setWindowTitle(QStringLiteral("Select Account Form"));
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* row = new QHBoxLayout(RadioGroup1);
    const char* const items[] = {"ASSETS", "LIABILITY", "REVENUE", "EXPENSE", "EQUITY"};
    for (int i = 0; i < 5; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(items[i]), RadioGroup1);
        m_items->addButton(item, i);
        row->addWidget(item);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    connect(m_items, &QButtonGroup::idClicked, this, &QDialog::accept);
}

int TfmAccType::ItemIndex() const
{
    return m_items->checkedId();
}

void TfmAccType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    onShow(this, event);
    // No choice until the user makes one.
    m_items->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted around
    // this loop.
    for (QAbstractButton* item : m_items->buttons())
        item->setChecked(false);
    m_items->setExclusive(true);
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TfmAccType::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

int AskAccountType(QWidget* parent)
{
    TfmAccType dialog(parent);
    dialog.exec();
    // EXPENSE has id 3 and gives 4; with nothing checked, checkedId() is -1 and the sum is 0.
    return dialog.ItemIndex() + 1;
}
