#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

class TdmExtraSale;
struct TPayPeriod;

// Closing a job: the job's direct labour of the pay period holding its
// close date is costed and booked, and the job counts as closed.
//
// Checks first, each stopping before anything is written: "This job has
// already been closed"; the confirmation (anything but Yes stops
// silently); the project's creator ("Employee was not found") and his
// branch ("Branch was not found"); "Set the closing date" for a job without
// a close date; "All pay periods are posted. Create a new one" when the
// branch has no open pay period; "The pay periods is not correct!" when no
// open pay period holds the close date.
//
// Then one transaction: the pending changes of the jobs and their job
// costs, and the labour costing of the job (PostJobsDirectLabour): its
// vouchers linked to the job, LABOR_COST of its cost centres, the hour
// items marked costed, WIP_AMOUNT of the salary summary, the job's CLOSED
// and RELEATED_REC_REF. Any failure rolls all of it back and is raised; the
// datasets keep their changes. With no hours to cost nothing is written
// but the pending changes, and the job stays open.
//
// On the current job of module.cdsJobsByProject (its project current in
// cdsProjects); the job and its costs are read again afterwards.
void CloseJob(TdmExtraSale& module);

// The unposted pay period of a branch that holds day; throws "All pay
// periods are posted. Create a new one" when the branch has none and "The
// pay periods is not correct!" when none holds the day.
TPayPeriod PayPeriodOfDay(int branch, const QDate& day);

// A statement with its bound values, for a report or a search list.
struct TBoundSql {
    QString sql;
    QVariantMap params;
};
// The printed job list (the projects of a branch and every job) and a
// job's details (the job and its job costs).
TBoundSql ProjectsOfBranchSql(int branch);
TBoundSql AllJobsSql();
TBoundSql JobSql(qint64 job);
TBoundSql JobCostsSql(qint64 job);
// The open or closed jobs whose description holds the typed words.
TBoundSql JobSearchSql(bool closed, const QString& words);
