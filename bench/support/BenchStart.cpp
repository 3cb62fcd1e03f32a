/*
 * Moves the run's home into its temporary folder, then finds the program's data, which needs the
 * application object.
 */
#include "bench/support/BenchStart.h"

#include "bench/support/BenchBook.h"
#include "foundation/ApplicData.h"

BenchFolder::BenchFolder()
{
    UsePrivateHome(path());
}

void InitBenchData()
{
    ApplicData::InitApplicData(QCoreApplication::applicationFilePath());
}
