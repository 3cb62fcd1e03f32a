/*
 * Builds two small frameless dialogs that collect the input for an operation text: a set of ticked
 * day types, or a whole number under a changing prompt. Both get their button row and its wiring
 * from acceptCancel. The caller runs a dialog modally and, if it was accepted, reads Chosen or the
 * number box.
 */
#include "payroll/ui/SalaryHeadDialogs.h"

#include "foundation/ui/FormControls.h"
#include "payroll/SalaryFormula.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Hands the two buttons back through the references and returns their row. Neither has a parent
// yet: the caller must add the row to the dialog's layout, which gives them one.
QHBoxLayout* acceptCancel(QDialog* dialog, QPushButton*& accept, QPushButton*& cancel, const char* acceptText)
{
    accept = named(new QPushButton(QString::fromLatin1(acceptText)), "btnAccept");
    cancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
    accept->setDefault(true);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    return buttons;
}
}

TfmSelectDayType::TfmSelectDayType(QWidget* parent) : LanguageDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fmSelectDayType"));
    auto* layout = new QVBoxLayout(this);
    for (const DayTypeChoice& choice : DayTypeChoices()) {
        auto* box = new QCheckBox(QString::fromLatin1(choice.Caption), this);
        box->setObjectName(QStringLiteral("cbDayType%1").arg(choice.Code));
        // Boxes grows in step with the choices, so that Chosen can match them by index.
        Boxes << box;
        layout->addWidget(box);
    }
    layout->addLayout(acceptCancel(this, btnAccept, btnCancel, "&Accept"));
}

DayTypeFormula TfmSelectDayType::Chosen() const
{
    DayTypeFormula formula;
    const std::vector<DayTypeChoice>& choices = DayTypeChoices();
    // Box i stands for choice i: ticking the first and third boxes gives two terms, from choices 0
    // and 2. With nothing ticked the formula has no terms.
    for (qsizetype i = 0; i < Boxes.size(); ++i)
        if (Boxes[i]->isChecked())
            formula.Terms.push_back({choices[size_t(i)].Code, captionText(QString::fromLatin1(choices[size_t(i)].Caption)),
                                     FormulaOp::Add});
    return formula;
}

TfmHourLimitSelection::TfmHourLimitSelection(QWidget* parent)
    : LanguageDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fmHourLimitSelection"));
    lblPrompt = named(new QLabel(this), "lblPrompt");
    lblPrompt->setWordWrap(true);
    seHours = named(new QSpinBox(this), "seHours");
    // A spin box stops at 99 by default, hence the wider range; negative numbers are accepted too.
    seHours->setRange(-999999, 999999);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(seHours);
    layout->addLayout(acceptCancel(this, btnAccept, btnCancel, "Accept"));
}

// The dialog serves more than one question, so the prompt is to be set before each run.
void TfmHourLimitSelection::SetPrompt(const char* english)
{
    lblPrompt->setText(captionText(QString::fromLatin1(english)));
}
