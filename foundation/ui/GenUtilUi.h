#pragma once

class QPrinter;
class QString;
class QTableView;

namespace GenUtil {

// Prints the grid's visible columns with their header texts and visible
// rows, as the grid shows them (right to left grids right-most column
// first), under Title in "Times New Roman" 14 points bold and underlined;
// header cells in bold and cells in 7 points, each clipped to its column.
// Places are in 1/600 inch: title at the top, header at 300, then a row
// every 150; a column is five times its width on screen. Rows that do not
// fit go on further pages, each with the title and the header again. The
// job is named Title. A printer that cannot start raises AppError.
void PrintStringGrid(const QTableView& Grid, const QString& Title, QPrinter& Printer);

}
