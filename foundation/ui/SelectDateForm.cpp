#include "foundation/ui/SelectDateForm.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

TfmSelectDate::TfmSelectDate(QWidget* parent) : LanguageDialog(parent, Qt::Tool), MonthCalendar1(new QCalendarWidget)
{
    setObjectName(QStringLiteral("fmSelectDate"));
    setWindowTitle(QStringLiteral("fmSelectDate"));
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    connect(MonthCalendar1, &QCalendarWidget::activated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MonthCalendar1);
}

TfmSelectDate::~TfmSelectDate() = default;
