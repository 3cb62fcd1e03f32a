#pragma once

#include <QString>
#include <memory>

// The spreadsheet export: a worksheet built cell by cell and range by range
// and saved as an ".xlsx" workbook (libxlsxwriter writes the file). Rows and
// columns count from 1; (1, 1) is the cell A1.
//
// The sheet is kept here until SaveXlFile, so later calls can still change
// the style of cells written earlier (borders, merges, fonts); the file is
// written at once, whole, when the workbook is saved.
//
// A cell outside the sheet (rows 1 to 1,048,576, columns 1 to 16,384)
// raises AppError "The cell is outside the sheet:" with its row and column.
//
// Data are written as data: a text that begins with "=" stays a text. A
// formula is written only through XlFormulaToCell.
//
// One-shot styles: XlvCellMerge, XlvTextWraping, XlvTextHorizAllign,
// XlvTextVertAllign, XlvBoldText and XlvUnderText are set by the caller
// right before one XlTextToRange, which applies each one set and resets it.
// The two font flags apply only when that call sets a font (FSize above 0);
// otherwise they stay pending for the next call that does.
//
// What a workbook writer cannot do answers false with LastError()
// "unsupported": opening or reading an existing workbook, copying and
// deleting rows, measuring page breaks, row heights in pixels, and the HTML
// or PDF copy of a saved workbook.
class XlsxWriter {
public:
    // Horizontal alignment constants of the spreadsheet model, for
    // XlvTextHorizAllign (0: general).
    static constexpr int xlLeft = -4131;
    static constexpr int xlCenter = -4108;
    static constexpr int xlRight = -4152;
    // Vertical alignment constants, for XlvTextVertAllign (0: bottom).
    static constexpr int xlTop = -4160;
    static constexpr int xlBottom = -4107;
    // Line styles of the edge routines.
    static constexpr int xlNone = -4142;
    static constexpr int xlContinuous = 1;
    static constexpr int xlDouble = -4119;

    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool XlvCellMerge = false;
    bool XlvTextWraping = false;
    int XlvTextHorizAllign = 0;
    int XlvTextVertAllign = 0;
    bool XlvBoldText = false;
    bool XlvUnderText = false;
    // The sheet laid out right to left (column A at the right).
    bool RightToLeft = false;

    // The reason the last operation answered false; empty after a success.
    QString LastError() const;

    // Alerts, visibility and calculation belong to a spreadsheet program:
    // nothing to set on a file.
    void InitilizeExcel(bool Shown, bool Alert);
    // Unsupported: a workbook is only written.
    bool OpenXlWorkBook(const QString& XlFileName);
    // Starts an empty workbook with one sheet (dropping one not saved).
    bool NewXlWorkBook();
    // Drops the workbook; true when there was one.
    bool CloseExcel();

    int XlGetRow() const;
    int XlGetCol() const;
    bool XlSelectCell(int RowNum, int ColNum);
    bool XlHome();
    // The text or number written to the cell in this workbook; empty when none.
    QString XlGetCellValue(int RowNum, int ColNum) const;
    int XlLastRow() const;

    // All four edges of every cell of the range: double when Dbl, else a
    // single line; thick when Bold, else thin.
    void XlSetRangeBorder(int FRow, int FCol, int LRow, int LCol, bool Bold, bool Dbl);
    // One edge of the range: xlNone removes the line, any other style draws
    // a thin line of that style in the automatic colour.
    void DrawLeftLine(int FRow, int FCol, int LRow, int LCol, int Line);
    void DrawRightLine(int FRow, int FCol, int LRow, int LCol, int Line);
    void DrawTopLine(int FRow, int FCol, int LRow, int LCol, int Line);
    void DrawBottomLine(int FRow, int FCol, int LRow, int LCol, int Line);

    bool XlDeleteRow(int Row);
    bool XlCopyRow(int Row, int YOffset);
    bool XlCopyCellRange(int FirstRow, int FirstCol, int LastCol, int YOffset, int LastRow, int XOffset);
    bool XlCopyCell(int FirstRow, int FirstCol, int XOffset, int YOffset);

    // Formats the range (alignment, wrap, merge and, with FSize above 0, the
    // font UFont, or the one in use when UFont is empty, at FSize) and writes
    // Str into its first cell as text.
    void XlTextToRange(const QString& Str, int FRow, int FCol, int LRow, int LCol, int FSize, const QString& UFont);
    // Str into the cell as text, font not bold, not underlined, size FSize.
    void XlTextToCell(int r, int c, const QString& Str, int FSize, bool FUndLin);
    // The same in a bold font of size 12.
    void XlBoldTextToCell(int r, int c, const QString& Str, int FSize, bool FUndLin);
    // A number, kept as a number.
    void XlNumberToCell(int r, int c, double Value);
    // Every cell of the range bold or not, with the number format
    // ("#,##0.00"; empty: the sheet's general one).
    void XlSetRangeFormat(int FRow, int FCol, int LRow, int LCol, bool Bold, const QString& NumberFormat);
    // A formula: the one way a cell gets one ("=" first or not).
    void XlFormulaToCell(int r, int c, const QString& Formula);
    // Merges across: each row of the range becomes one merged cell.
    void XlMergeCells(int FRow, int LRow, int FCol, int LCol);
    // The column of (R, C) as wide as its longest text.
    void XlAutoFitCol(int R, int C);
    // The picture file placed at (Left, Top) points from the sheet's corner,
    // at its own size, carried in the workbook. False when it cannot be read.
    bool XlAddPicture(const QString& PicPath, int Left, int Top);

    // PaperSize 1: A4, top and bottom margins 0.5 inch, header and footer 0;
    // any other value changes nothing.
    void SetPage(int PaperSize);
    // Sets the paper and margins; the measurement of the first printed page
    // is unsupported, so the result is false and the measurements keep
    // their values.
    bool XlSetWorkSheetInfo(int PaperSize, double TopMargin, double bottomMargin, double HeaderMargin,
                            double FooterMargin);
    int XlvPageHieght = 0;
    int XlvPageRowCount = 0;
    bool XlRowSizeInPixls(int Row, int& Height);
    bool XlRowLocInPixls(int Row, int PageRow, int& Location);

    // Writes the workbook as FName (with the extension ".xlsx") and drops
    // it. SaveAsPDF asks for a PDF copy instead, which is unsupported:
    // nothing is written and the result is false.
    bool SaveXlFile(const QString& FName, bool SaveAsPDF);

    static QString XlConvToAlphaCell(int Row, int Col);
    // Splits an A1 address; false (with the reason shown in the interface
    // language) when it holds no digit or the rest is no whole number.
    static bool XlConvFromAlphaCell(const QString& Cell, int& Row, int& Col);
    // The column of one or two letters, the text trimmed first; 0 for
    // anything else.
    static int XlConvAlphaColToNum(const QString& iACol);

private:
    struct Sheet;
    bool unsupported();
    Sheet& sheet();
    std::unique_ptr<Sheet> m_sheet;
    QString m_lastError;
};
