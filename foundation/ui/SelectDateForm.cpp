#include "foundation/ui/SelectDateForm.h"

#include "foundation/Translate.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

TfmSelectDate::TfmSelectDate(QWidget* parent) : LanguageDialog(parent, Qt::Tool), MonthCalendar1(new QCalendarWidget)
{
    setObjectName(QStringLiteral("fmSelectDate"));
    setWindowTitle(QStringLiteral("Select a date"));
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // Set before the caller's date: a later change of the week's first day
    // would leave the marked cell on the day beside the selected one.
    MonthCalendar1->setLocale(ArabicMode ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale(QLocale::English));
    connect(MonthCalendar1, &QCalendarWidget::activated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MonthCalendar1);
}

TfmSelectDate::~TfmSelectDate() = default;
