#pragma once

#include "foundation/ui/LanguageDialog.h"

class QCalendarWidget;

// A month calendar in a tool window ("fmSelectDate"): the caller sets the
// date of MonthCalendar1 (setSelectedDate), shows the window and reads the
// date back; a double click on a day closes it. The calendar names the
// months and days in the interface language of the window's making.
class TfmSelectDate : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmSelectDate(QWidget* parent = nullptr);
    ~TfmSelectDate() override;

    QCalendarWidget* MonthCalendar1;
};
