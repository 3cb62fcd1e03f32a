#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTabWidget;
class YearPlanView;

// A sample window ("Yearly Plan") of two pages.
// "Average cost": quantities q1, q2 at unit costs c1, c2; "calculate av"
// writes the total cost tc1, the total quantity tq and the average cost ac
// (CalculateAverageCost); "go back" takes tq, ac, c1 and c2 and writes the
// whole quantities at c1 and c2 into Oq1 and Oq2 and their total cost into
// tc2 (SolveCostMix). Numbers are read and written in the window's locale
// as the calculator does; a failure shows in an error box.
// "Year planner": the grid of a year (YP: a row per month, 37 day columns,
// the weekday initials above), shown for the current year when the window
// is shown; btnLeft or a left click on the grid shows the previous year,
// btnRight or a right click the next one. "Week First Day" chooses the
// weekday of the first column (1 Sunday ... 7 Saturday; Sunday at first).
// DrawBar lays a coloured line across the days of a period.
// It switches its language when shown and takes the language message.
class TfmYearlyPlan : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    struct Bar {
        QDate From;
        QDate To;
        QColor Color;
    };

    explicit TfmYearlyPlan(QWidget* parent = nullptr);
    ~TfmYearlyPlan() override;

    int WeekStart() const { return m_weekStart; }
    int Year() const { return m_year; }
    void ShowYear(int year);
    const QList<Bar>& Bars() const { return m_bars; }

    // Adds a bar from one date to another, or shows why not ("From" after
    // "to", or two years) in an error box; true when added.
    bool DrawBar(const QDate& From, const QDate& To, const QColor& Color);

    void CalculateAverage();
    void GoBack();

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* averageCostPage();
    QWidget* plannerPage();
    QLineEdit* field(const char* name, bool readOnly = false);

    QTabWidget* m_pages;
    YearPlanView* m_view = nullptr;
    QLabel* m_yearLabel = nullptr;
    QButtonGroup* m_weekDays = nullptr;
    int m_weekStart = 1;
    int m_year;
    QList<Bar> m_bars;
};
