#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
struct DayTypeFormula;

// The day type chooser of the salary heads frame: one box for each day
// type an operation text encodes (regular time, weekend, holiday, sick
// time, vacation, maternity), "&Accept" and "&Cancel". Keeps its boxes
// between uses.
class TfmSelectDayType : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmSelectDayType(QWidget* parent = nullptr);

    QList<QCheckBox*> Boxes; // in the order of DayTypeChoices()
    QPushButton* btnAccept;
    QPushButton* btnCancel;

    // The ticked day types, each added, with its caption in the interface
    // language.
    DayTypeFormula Chosen() const;
};

// The hour limit dialog: a prompt, a whole number, "Accept" and "&Cancel".
// Keeps its number between uses.
class TfmHourLimitSelection : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmHourLimitSelection(QWidget* parent = nullptr);

    QLabel* lblPrompt;
    QSpinBox* seHours;
    QPushButton* btnAccept;
    QPushButton* btnCancel;

    void SetPrompt(const char* english);
};
