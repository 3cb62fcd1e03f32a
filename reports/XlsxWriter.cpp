/*
 * Keeps one worksheet in memory as rows of cells, each with a kind, a value and the index of a
 * shared style, and turns it into a workbook file in one pass at save. Calls that change cells go
 * through sheet(), which makes the sheet on first use, and on to Sheet::cell; Sheet::write later
 * replays the result into libxlsxwriter. Styles are shared, so a change finds or adds another
 * style and never edits one in place. A successful save or CloseExcel drops the sheet, while a
 * failed save keeps it.
 */
#include "reports/XlsxWriter.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTemporaryFile>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <xlsxwriter.h>

namespace {

// The style of one cell. Border edges hold libxlsxwriter's border styles.
struct CellStyle {
    // Empty leaves the library's default font in place.
    QString font;
    int size = 0; // 0: the workbook's default
    bool bold = false;
    bool underline = false;
    quint8 hAlign = LXW_ALIGN_NONE;
    quint8 vAlign = LXW_ALIGN_NONE;
    bool wrap = false;
    quint8 left = LXW_BORDER_NONE, right = LXW_BORDER_NONE, top = LXW_BORDER_NONE, bottom = LXW_BORDER_NONE;
    QString numberFormat; // empty: the sheet's general format

    // Compares every field; styleIds relies on this to tell two styles apart.
    bool operator==(const CellStyle&) const = default;
};

// Mixes in the same fields that operator== compares, so equal styles hash alike. A field added to
// CellStyle belongs here too, or styles that differ only in it will collide in styleIds.
size_t qHash(const CellStyle& s, size_t seed = 0)
{
    return qHashMulti(seed, s.font, s.size, s.bold, s.underline, s.hAlign, s.vAlign, s.wrap, s.left, s.right,
                      s.top, s.bottom, s.numberFormat);
}

// None: a place of a row no call has touched.
enum class CellKind : quint8 { None, Blank, Text, Number, Formula };

// The kind decides which value counts: number for Number, text for Text and for the source of a
// Formula. The style is an index into Sheet::styles, where 0 is the plain style.
struct Cell {
    CellKind kind = CellKind::None;
    int style = 0;
    double number = 0;
    QString text;
};

// Both corners belong to the range and count from 1; write() takes 1 off for the library, which
// counts from 0.
struct Range {
    int fRow, fCol, lRow, lCol;
    bool operator==(const Range&) const = default;
};

// An offset from the sheet's corner in points; write() turns it into pixels, so 72 points become
// 96.
struct Picture {
    QString path;
    int left, top;
};

// The sheet's size (rows and columns of a workbook).
constexpr int MaxRow = 1048576;
constexpr int MaxCol = 16384;

// 0 and numbers not listed give no alignment, which leaves the cell general: text to the left,
// numbers to the right.
quint8 horizontalAlignment(int xl)
{
    switch (xl) {
    case XlsxWriter::xlLeft: return LXW_ALIGN_LEFT;
    case XlsxWriter::xlCenter: return LXW_ALIGN_CENTER;
    case XlsxWriter::xlRight: return LXW_ALIGN_RIGHT;
    case -4130: return LXW_ALIGN_JUSTIFY;
    case 7: return LXW_ALIGN_CENTER_ACROSS;
    default: return LXW_ALIGN_NONE;
    }
}

quint8 verticalAlignment(int xl)
{
    switch (xl) {
    case XlsxWriter::xlTop: return LXW_ALIGN_VERTICAL_TOP;
    case XlsxWriter::xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case -4130: return LXW_ALIGN_VERTICAL_JUSTIFY;
    default: return LXW_ALIGN_NONE; // bottom, the sheet's own default
    }
}

// A line style of the spreadsheet model drawn thin.
quint8 thinLine(int line)
{
    switch (line) {
    case XlsxWriter::xlNone: return LXW_BORDER_NONE;
    case XlsxWriter::xlDouble: return LXW_BORDER_DOUBLE;
    case -4115: return LXW_BORDER_DASHED;
    case -4118: return LXW_BORDER_DOTTED;
    case 4: return LXW_BORDER_DASH_DOT;
    case 5: return LXW_BORDER_DASH_DOT_DOT;
    case 13: return LXW_BORDER_SLANT_DASH_DOT;
    // xlContinuous lands here, as does a style number not listed above.
    default: return LXW_BORDER_THIN;
    }
}

// Sets only what differs from the library's defaults, apart from the borders, where "none" is the
// default anyway. The format belongs to the book and is freed with it, so callers must not keep it
// past workbook_close.
lxw_format* makeFormat(lxw_workbook* book, const CellStyle& s)
{
    lxw_format* f = workbook_add_format(book);
    if (!s.font.isEmpty())
        format_set_font_name(f, s.font.toUtf8().constData());
    if (s.size > 0)
        format_set_font_size(f, s.size);
    if (s.bold)
        format_set_bold(f);
    if (s.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.hAlign != LXW_ALIGN_NONE)
        format_set_align(f, s.hAlign);
    if (s.vAlign != LXW_ALIGN_NONE)
        format_set_align(f, s.vAlign);
    if (s.wrap)
        format_set_text_wrap(f);
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, s.numberFormat.toUtf8().constData());
    format_set_left(f, s.left);
    format_set_right(f, s.right);
    format_set_top(f, s.top);
    format_set_bottom(f, s.bottom);
    return f;
}

} // namespace

struct XlsxWriter::Sheet {
    // rows[r - 1][c - 1]: the cells in row order, as the file wants them.
    std::vector<std::vector<Cell>> rows;
    // Index 0 is the plain style in both containers, which is what a new Cell refers to. Entries
    // are only appended, so an index held by a cell or by fontStyles stays right for the life of
    // the sheet.
    std::vector<CellStyle> styles{CellStyle{}};
    QHash<CellStyle, int> styleIds{{CellStyle{}, 0}};
    std::unordered_map<quint64, int> fontStyles;
    QList<Range> merges;
    QList<Picture> pictures;
    QMap<int, double> columnWidths;
    int activeRow = 1, activeCol = 1;
    int paper = 0;
    // In inches; below 0 means not set. The top margin decides whether top and bottom are written,
    // and the header margin does the same for header and footer.
    double topMargin = -1, bottomMargin = -1, headerMargin = -1, footerMargin = -1;

    // Finds the index of an equal style or appends a new one, so thousands of cells that look
    // alike share one entry and later one workbook format.
    int styleId(const CellStyle& style)
    {
        const auto found = styleIds.constFind(style);
        if (found != styleIds.constEnd())
            return *found;
        styles.push_back(style);
        styleIds.insert(style, int(styles.size()) - 1);
        return int(styles.size()) - 1;
    }
    // Gives the cell for writing, growing the sheet as far as needed and marking an untouched
    // place Blank so that its style reaches the file. The reference holds only until a later call
    // grows the rows or this row, so it must not be kept across another cell().
    Cell& cell(int row, int col)
    {
        if (row < 1 || row > MaxRow || col < 1 || col > MaxCol)
            throw AppError(tr("The cell is outside the sheet:") + QStringLiteral(" %1, %2").arg(row).arg(col));
        if (int(rows.size()) < row)
            rows.resize(row);
        std::vector<Cell>& cells = rows[row - 1];
        if (int(cells.size()) < col)
            cells.resize(col);
        Cell& target = cells[col - 1];
        if (target.kind == CellKind::None)
            target.kind = CellKind::Blank;
        return target;
    }
    // The reading counterpart of cell(): it neither grows the sheet nor throws, and answers null
    // for a place outside the stored rows or one never touched.
    const Cell* find(int row, int col) const
    {
        if (row < 1 || col < 1 || row > int(rows.size()) || col > int(rows[row - 1].size()))
            return nullptr;
        const Cell& c = rows[row - 1][col - 1];
        return c.kind == CellKind::None ? nullptr : &c;
    }
    // Changes the style of every cell of the range through change.
    template <typename Change>
    void restyle(int fRow, int fCol, int lRow, int lCol, Change change)
    {
        for (int r = fRow; r <= lRow; ++r)
            for (int c = fCol; c <= lCol; ++c) {
                Cell& target = cell(r, c);
                // Works on a copy, because the stored style may be shared by other cells. Changing
                // it in place would restyle them all.
                CellStyle style = styles[target.style];
                change(style);
                target.style = styleId(style);
            }
    }
    void setText(int row, int col, CellKind kind, const QString& text)
    {
        Cell& target = cell(row, col);
        target.kind = kind;
        target.text = text;
    }
    // The style of a cell's font set to size, bold or not, underline off:
    // kept per (style, size, bold), since cell after cell asks the same.
    int fontStyle(int from, int size, bool bold)
    {
        // The style index fills the upper 32 bits, the size the bits above the lowest, and bold
        // the lowest bit. Style 2 at size 10 in bold gives 2 in the upper half and 10 * 2 + 1 = 21
        // in the lower.
        const quint64 key = (quint64(quint32(from)) << 32) | (quint32(size) << 1) | quint32(bold);
        const auto found = fontStyles.find(key);
        if (found != fontStyles.end())
            return found->second;
        CellStyle style = styles[from];
        style.size = size;
        style.bold = bold;
        style.underline = false;
        return fontStyles[key] = styleId(style);
    }
    void addMerge(const Range& range)
    {
        // The same range may be asked for repeatedly, but a workbook must not list one merge
        // twice.
        if (!merges.contains(range))
            merges.append(range);
    }
    void write(lxw_workbook* book, lxw_worksheet* ws) const;
};

void XlsxWriter::Sheet::write(lxw_workbook* book, lxw_worksheet* ws) const
{
    // One slot per style, filled when the first cell asks for it, so styles that were only steps
    // on the way to a final one never reach the file.
    std::vector<lxw_format*> formats(styles.size(), nullptr);
    const auto format = [&](int id) -> lxw_format* {
        // Null is the library's own way of asking for the default format.
        if (id == 0)
            return nullptr;
        if (!formats[id])
            formats[id] = makeFormat(book, styles[id]);
        return formats[id];
    };
    if (paper)
        worksheet_set_paper(ws, quint8(paper));
    if (topMargin >= 0)
        worksheet_set_margins(ws, -1, -1, topMargin, bottomMargin);
    if (headerMargin >= 0) {
        // The header and footer options take no margin of 0, which the
        // report layouts use: the sheet's own fields take any.
        ws->margin_header = headerMargin;
        ws->margin_footer = footerMargin;
    }
    for (auto it = columnWidths.cbegin(); it != columnWidths.cend(); ++it)
        worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
    // The merges first: each writes its range blank, and the cells then
    // put back their own values and styles.
    for (const Range& m : merges)
        worksheet_merge_range(ws, lxw_row_t(m.fRow - 1), lxw_col_t(m.fCol - 1), lxw_row_t(m.lRow - 1),
                              lxw_col_t(m.lCol - 1), "", nullptr);
    // In row order: the sheet finds a row fastest when it is the last one.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k) {
            // Places never touched are skipped. A Blank cell is written for the sake of its style,
            // such as the border of an empty box.
            const Cell& c = rows[r][k];
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(k);
            switch (c.kind) {
            case CellKind::None: break;
            case CellKind::Text: worksheet_write_string(ws, row, col, c.text.toUtf8().constData(), format(c.style)); break;
            case CellKind::Number: worksheet_write_number(ws, row, col, c.number, format(c.style)); break;
            case CellKind::Formula: worksheet_write_formula(ws, row, col, c.text.toUtf8().constData(), format(c.style)); break;
            case CellKind::Blank: worksheet_write_blank(ws, row, col, format(c.style)); break;
            }
        }
    for (const Picture& p : pictures) {
        lxw_image_options options{};
        options.x_offset = p.left * 4 / 3; // points to pixels at 96 per inch
        options.y_offset = p.top * 4 / 3;
        worksheet_insert_image_opt(ws, 0, 0, p.path.toUtf8().constData(), &options);
    }
}

XlsxWriter::XlsxWriter() = default;
XlsxWriter::~XlsxWriter() = default;

QString XlsxWriter::LastError() const { return m_lastError; }

// Records the reason and returns false, so a caller can return its result directly.
bool XlsxWriter::unsupported()
{
    m_lastError = tr("unsupported");
    return false;
}

// Makes the sheet on demand, so cells can be written without NewXlWorkBook first.
XlsxWriter::Sheet& XlsxWriter::sheet()
{
    if (!m_sheet)
        m_sheet = std::make_unique<Sheet>();
    return *m_sheet;
}

void XlsxWriter::InitilizeExcel(bool, bool) {}

bool XlsxWriter::OpenXlWorkBook(const QString&) { return unsupported(); }

bool XlsxWriter::NewXlWorkBook()
{
    // Cells, styles, merges, pictures and margins go with the old sheet. The one-shot flags and
    // RightToLeft belong to the writer and keep their values.
    m_sheet = std::make_unique<Sheet>();
    m_lastError.clear();
    return true;
}

bool XlsxWriter::CloseExcel()
{
    const bool had = bool(m_sheet);
    m_sheet.reset();
    return had;
}

int XlsxWriter::XlGetRow() const { return m_sheet ? m_sheet->activeRow : 1; }
int XlsxWriter::XlGetCol() const { return m_sheet ? m_sheet->activeCol : 1; }
int XlsxWriter::XlLastRow() const { return XlGetRow(); }

// Only moves the remembered position. It does not create a sheet, so it answers false before the
// first write or NewXlWorkBook.
bool XlsxWriter::XlSelectCell(int RowNum, int ColNum)
{
    if (!m_sheet || RowNum < 1 || ColNum < 1)
        return false;
    m_sheet->activeRow = RowNum;
    m_sheet->activeCol = ColNum;
    return true;
}

bool XlsxWriter::XlHome() { return XlSelectCell(1, 1); }

QString XlsxWriter::XlGetCellValue(int RowNum, int ColNum) const
{
    const Cell* c = m_sheet ? m_sheet->find(RowNum, ColNum) : nullptr;
    if (!c)
        return {};
    // Fifteen digits hide the rounding noise of a double: 0.1 + 0.2 reads back as "0.3". A formula
    // reads back as its source text, since nothing is calculated here.
    return c->kind == CellKind::Number ? QString::number(c->number, 'g', 15) : c->text;
}

void XlsxWriter::XlSetRangeBorder(int FRow, int FCol, int LRow, int LCol, bool Bold, bool Dbl)
{
    const quint8 line = Dbl ? LXW_BORDER_DOUBLE : Bold ? LXW_BORDER_THICK : LXW_BORDER_THIN;
    sheet().restyle(FRow, FCol, LRow, LCol, [line](CellStyle& s) { s.left = s.right = s.top = s.bottom = line; });
}

// Draws the outer edge only: for B2:D5 the cells B2 to B5 get a left line, and C and D stay as
// they are. The other three edge routines narrow the range to their own side in the same way.
void XlsxWriter::DrawLeftLine(int FRow, int FCol, int LRow, int, int Line)
{
    sheet().restyle(FRow, FCol, LRow, FCol, [Line](CellStyle& s) { s.left = thinLine(Line); });
}

void XlsxWriter::DrawRightLine(int FRow, int, int LRow, int LCol, int Line)
{
    sheet().restyle(FRow, LCol, LRow, LCol, [Line](CellStyle& s) { s.right = thinLine(Line); });
}

void XlsxWriter::DrawTopLine(int FRow, int FCol, int, int LCol, int Line)
{
    sheet().restyle(FRow, FCol, FRow, LCol, [Line](CellStyle& s) { s.top = thinLine(Line); });
}

void XlsxWriter::DrawBottomLine(int, int FCol, int LRow, int LCol, int Line)
{
    sheet().restyle(LRow, FCol, LRow, LCol, [Line](CellStyle& s) { s.bottom = thinLine(Line); });
}

bool XlsxWriter::XlDeleteRow(int) { return unsupported(); }
bool XlsxWriter::XlCopyRow(int, int) { return unsupported(); }
bool XlsxWriter::XlCopyCellRange(int, int, int, int, int, int) { return unsupported(); }
bool XlsxWriter::XlCopyCell(int, int, int, int) { return unsupported(); }

void XlsxWriter::XlTextToRange(const QString& Str, int FRow, int FCol, int LRow, int LCol, int FSize,
                               const QString& UFont)
{
    // The flags are copied and reset before a cell is touched, so a range that raises the
    // out-of-sheet error does not pass its alignment, wrap or merge on to the next call.
    Sheet& s = sheet();
    const quint8 hAlign = horizontalAlignment(XlvTextHorizAllign);
    const quint8 vAlign = verticalAlignment(XlvTextVertAllign);
    const bool wrap = XlvTextWraping;
    XlvTextHorizAllign = XlvTextVertAllign = 0;
    XlvTextWraping = false;
    // A range of one cell is left out, since the library refuses to merge a single cell.
    if (XlvCellMerge && (FRow != LRow || FCol != LCol))
        s.addMerge({FRow, FCol, LRow, LCol});
    XlvCellMerge = false;
    const bool setFont = FSize > 0;
    const bool bold = setFont && XlvBoldText;
    const bool underline = setFont && XlvUnderText;
    if (setFont)
        XlvBoldText = XlvUnderText = false;
    // Alignment and wrap are overwritten even when no flag was set, so earlier ones fall back to
    // general. Borders and number format stay. The whole range is styled, not just its first cell,
    // because a merged area takes its borders from all its cells.
    s.restyle(FRow, FCol, LRow, LCol, [&](CellStyle& style) {
        style.hAlign = hAlign;
        style.vAlign = vAlign;
        style.wrap = wrap;
        if (!setFont)
            return;
        if (!UFont.isEmpty())
            style.font = UFont;
        style.size = FSize;
        style.bold = bold;
        style.underline = underline;
    });
    // Only the first cell gets the text, and the position moves there. Other cells of the range
    // keep a value they already had.
    s.setText(FRow, FCol, CellKind::Text, Str);
    s.activeRow = FRow;
    s.activeCol = FCol;
}

void XlsxWriter::XlTextToCell(int r, int c, const QString& Str, int FSize, bool)
{
    Sheet& s = sheet();
    Cell& target = s.cell(r, c);
    target.kind = CellKind::Text;
    target.text = Str;
    // Starts from the cell's present style, so borders, alignment and font name set earlier
    // survive.
    target.style = s.fontStyle(target.style, FSize, false);
}

void XlsxWriter::XlBoldTextToCell(int r, int c, const QString& Str, int, bool)
{
    Sheet& s = sheet();
    Cell& target = s.cell(r, c);
    target.kind = CellKind::Text;
    target.text = Str;
    target.style = s.fontStyle(target.style, 12, true);
}

// Leaves the style alone, so XlSetRangeFormat may come before or after the number.
void XlsxWriter::XlNumberToCell(int r, int c, double Value)
{
    Cell& target = sheet().cell(r, c);
    target.kind = CellKind::Number;
    target.number = Value;
    target.text.clear();
}

void XlsxWriter::XlSetRangeFormat(int FRow, int FCol, int LRow, int LCol, bool Bold, const QString& NumberFormat)
{
    sheet().restyle(FRow, FCol, LRow, LCol, [&](CellStyle& style) {
        style.bold = Bold;
        style.numberFormat = NumberFormat;
    });
}

void XlsxWriter::XlFormulaToCell(int r, int c, const QString& Formula)
{
    sheet().setText(r, c, CellKind::Formula, Formula);
}

void XlsxWriter::XlMergeCells(int FRow, int LRow, int FCol, int LCol)
{
    // A single column has nothing to merge across. Otherwise each row is its own merge: rows 2 to
    // 4 of columns 1 to 3 give A2:C2, A3:C3 and A4:C4.
    if (FCol == LCol)
        return;
    for (int r = FRow; r <= LRow; ++r)
        sheet().addMerge({r, FCol, r, LCol});
}

void XlsxWriter::XlAutoFitCol(int, int C)
{
    Sheet& s = sheet();
    // Measures what the column holds now, in characters; cells written later do not widen it, so
    // the call belongs after the data.
    qsizetype longest = 0;
    for (const std::vector<Cell>& row : s.rows)
        if (C >= 1 && C <= int(row.size())) {
            const Cell& cell = row[C - 1];
            longest = std::max(longest, cell.kind == CellKind::Number ? QString::number(cell.number, 'g', 15).size()
                                                                      : cell.text.size());
        }
    // Two characters of room are added, and 255 is the widest column a workbook allows: 10
    // characters give 12, while 300 give 255.
    s.columnWidths[C] = std::min<double>(255, longest + 2);
}

bool XlsxWriter::XlAddPicture(const QString& PicPath, int Left, int Top)
{
    if (!QFileInfo(PicPath).isReadable()) {
        m_lastError = tr("File path was not found.") + u' ' + PicPath;
        return false;
    }
    // Only the path is kept, and the picture is read at save, so the file must exist until then.
    // The absolute path keeps it findable if the current directory changes.
    sheet().pictures.append({QFileInfo(PicPath).absoluteFilePath(), Left, Top});
    return true;
}

void XlsxWriter::SetPage(int PaperSize)
{
    if (PaperSize != 1)
        return;
    Sheet& s = sheet();
    s.paper = 9; // A4
    s.topMargin = s.bottomMargin = 0.5;
    s.headerMargin = s.footerMargin = 0;
}

bool XlsxWriter::XlSetWorkSheetInfo(int PaperSize, double TopMargin, double bottomMargin, double HeaderMargin,
                                    double FooterMargin)
{
    // The settings are stored before the answer of false, so they still take effect when the
    // workbook is saved.
    Sheet& s = sheet();
    s.paper = PaperSize;
    s.topMargin = TopMargin;
    s.bottomMargin = bottomMargin;
    s.headerMargin = HeaderMargin;
    s.footerMargin = FooterMargin;
    return unsupported();
}

bool XlsxWriter::XlRowSizeInPixls(int, int&) { return unsupported(); }
bool XlsxWriter::XlRowLocInPixls(int, int, int&) { return unsupported(); }

bool XlsxWriter::SaveXlFile(const QString& FName, bool SaveAsPDF)
{
    if (SaveAsPDF)
        return unsupported();
    const QFileInfo info(FName);
    // Replaces the last extension only: "sales.v2.xls" becomes "sales.v2.xlsx" in the same
    // directory.
    const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".xlsx"));
    // Written beside the target under a name of its own, then put in place,
    // so a failed save leaves an earlier file whole.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        m_lastError = part.errorString();
        return false;
    }
    // Closing keeps the file and its unique name, which the library then opens itself. On the
    // failure returns below, the destructor removes the file.
    part.close();
    lxw_workbook* book = workbook_new(QFile::encodeName(part.fileName()).constData());
    lxw_error error = LXW_ERROR_CREATING_XLSX_FILE;
    if (book) {
        lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
        if (RightToLeft)
            worksheet_right_to_left(ws);
        sheet().write(book, ws);
        // This is where the file is really written. It also frees the book with its sheets and
        // formats, on failure too, so neither pointer may be used afterwards.
        error = workbook_close(book);
    }
    if (error != LXW_NO_ERROR) {
        m_lastError = QString::fromUtf8(lxw_strerror(error));
        return false;
    }
    // QFile::rename does not replace an existing file, so the earlier one has to go first, and it
    // goes only once the new one is complete.
    QFile::remove(target);
    if (!QFile::rename(part.fileName(), target)) {
        m_lastError = tr("The file could not be saved:") + u' ' + target;
        return false;
    }
    part.setAutoRemove(false);
    // Reached only on success; the returns above leave the sheet in place, so the caller can save
    // again under another name.
    m_sheet.reset();
    m_lastError.clear();
    return true;
}

// The second letter counts from 0 within blocks of 26, and the first tells which block. Column 28
// gives 27 / 26 - 1 = 0, "A", and 27 % 26 = 1, "B", so row 5 reads "AB5"; column 52 still gives
// "AZ".
QString XlsxWriter::XlConvToAlphaCell(int Row, int Col)
{
    QString letters;
    if (Col > 26)
        letters += QChar(u'A' + (Col - 1) / 26 - 1);
    letters += QChar(u'A' + (Col - 1) % 26);
    return letters + QString::number(Row);
}

int XlsxWriter::XlConvAlphaColToNum(const QString& iACol)
{
    const QString text = iACol.trimmed().toUpper();
    // A to Z give 1 to 26 and other characters -1, so the tests for above 0 turn away digits,
    // signs and accented letters.
    const auto letter = [](QChar ch) { return ch >= u'A' && ch <= u'Z' ? ch.unicode() - u'A' + 1 : -1; };
    if (text.size() == 1 && letter(text[0]) > 0)
        return letter(text[0]);
    // "AB" gives 26 * 1 + 2 = 28, and "ZZ", the highest, 702.
    if (text.size() == 2 && letter(text[0]) > 0 && letter(text[1]) > 0)
        return 26 * letter(text[0]) + letter(text[1]);
    return 0;
}

bool XlsxWriter::XlConvFromAlphaCell(const QString& Cell, int& Row, int& Col)
{
    qsizetype digit = 0;
    while (digit < Cell.size() && !Cell[digit].isDigit())
        ++digit;
    bool whole = false;
    // The address is split at its first digit: "AB12" gives "AB" and 12. Without letters in front,
    // or without a digit, whole stays false, and "A1B" fails because "1B" is no number.
    const int row = digit > 0 && digit < Cell.size() ? Cell.mid(digit).toInt(&whole) : 0;
    const int col = XlConvAlphaColToNum(Cell.left(digit));
    if (!whole || col == 0) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, tr("This is not a cell address:") + u' ' + Cell);
        return false;
    }
    // Set only now, so a refused address leaves the caller's Row and Col unchanged.
    Row = row;
    Col = col;
    return true;
}
