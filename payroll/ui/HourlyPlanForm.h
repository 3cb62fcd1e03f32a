#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QCalendarWidget;
class QDate;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

// "Daily Schedule": a planning grid of seven days against the quarters of
// the day, beside a month calendar and the lists of employees and tasks. The
// grid holds no plan yet: it shows its days and hours and placeholders, and
// its button does nothing.
class TfmHourlyPlan : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmHourlyPlan(QWidget* parent = nullptr);

    // The hour at which the grid's day begins.
    double StartingAt = 8;

    // Lays the grid out for the day D: the header row the days D - 4 back to
    // D - 10, column 0 the hours from StartingAt with their quarters.
    void BuildGrid(const QDate& D);

    QTabWidget* PC;
    QTableView* dbgEmployee;
    QTableView* DBGrid5;
    QCalendarWidget* MonthCalendar1;
    QTableWidget* StringGrid1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
};
