/*
 * Collects the privileges for a new table as five tick boxes. Clear resets the boxes for a new
 * question and Access copies their state into a NewTableAccess. Access does not look at how the
 * dialog was closed, so the ticks count after the title bar as after OK.
 */
#include "startup/ui/SelectAccTypeForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// The box has no parent yet; it becomes the dialog's child when the dialog's layout takes it in.
QCheckBox* box(const char* name, const char* text)
{
    auto* check = new QCheckBox(QString::fromLatin1(text));
    check->setObjectName(QString::fromLatin1(name));
    return check;
}
}

TfmSelectAccType::TfmSelectAccType(QWidget* parent)
    : QDialog(parent), cbView(box("cbView", "View")), cbInsert(box("cbInsert", "Insert")),
      cbUpdate(box("cbUpdate", "Update")), cbDelete(box("cbDelete", "Delete")),
      cbApplyToAll(box("cbApplyToAll", "Apply same level of access for all employees"))
{
    setObjectName(QStringLiteral("fmSelectAccType"));
    setWindowTitle(QStringLiteral("User Access Type"));
    auto* privileges = new QGridLayout;
    privileges->addWidget(cbView, 0, 0);
    privileges->addWidget(cbInsert, 0, 1);
    privileges->addWidget(cbUpdate, 1, 0);
    privileges->addWidget(cbDelete, 1, 1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(privileges);
    layout->addWidget(cbApplyToAll);
    layout->addWidget(buttons);
    resize(289, 107);
}

NewTableAccess TfmSelectAccType::Access() const
{
    NewTableAccess access;
    access.View = cbView->isChecked();
    access.Insert = cbInsert->isChecked();
    access.Update = cbUpdate->isChecked();
    access.Delete = cbDelete->isChecked();
    // A tick counts only while the box is offered.
    access.ApplyToAll = cbApplyToAll->isEnabled() && cbApplyToAll->isChecked();
    return access;
}

void TfmSelectAccType::Clear(bool offerApplyToAll)
{
    for (QCheckBox* check : {cbView, cbInsert, cbUpdate, cbDelete, cbApplyToAll})
        check->setChecked(false);
    cbApplyToAll->setEnabled(offerApplyToAll);
}

void TfmSelectAccType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onShow(this, event);
    // Centring comes last and uses the size the dialog has by now. At 289 by 107 on a 1920 by 1080
    // screen starting at 0, 0 it moves to 815, 486. Adding area.x() and area.y() keeps it on its
    // own screen when there are several.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TfmSelectAccType::customEvent(QEvent* event)
{
    // Events the language handling does not take go on to QDialog.
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}
