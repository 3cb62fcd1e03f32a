#pragma once

#include <QStringList>
class QTextStream;

// The client dataset at the size of a large company book (DataSetScaleBench.cpp).
void runScaleBench(QTextStream& out, int rows);
// A measurement in a process of its own ("--measure raw ROWS" or
// "--measure load FILE"): prints its figures; -1 when not asked for one.
int runMeasuringChild(const QStringList& arguments);
