#pragma once

#include <QString>
#include <QStringList>

class Road;

// The main roads walked again and again over a long session, each from
// the main window back to it: the workbook with a journal voucher saved
// and printed, documents opened, lists shown; the report book previewed
// and printed; the payroll and job-cost portals' screens; the interface's
// language switched and back.
namespace RoadRounds {
// Their names, in the order of a round: voucher documents lists report
// portals language.
QStringList names();
// Walks the road of that name; false for a name of none.
bool walk(Road& road, const QString& name);
// Every road, in the order of a round.
void round(Road& road);
// The thinnest road: the main window's Options menu opened and closed.
void menu(Road& road);
}
