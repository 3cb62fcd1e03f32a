#include "platform/ui/DBGrid.h"

#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/GridLines.h"
#include "platform/ui/KeptCellTexts.h"
#include "platform/ui/KeptFrame.h"
#include "platform/ui/KeptRows.h"
#include "platform/ui/KeptScrollBar.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/UserAction.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <cmath>
#include <algorithm>

namespace {
// Rows told changed beyond this many at once (every row, after a lookup
// changed): every record's row kept drawn is dropped rather than each
// record looked for.
constexpr int KeptRecordsWalked = 256;

// A column as wide as what its field's type usually shows: a sample of its
// figures, or some characters of text.
struct TypicalWidth {
    int characters = 0; // text: this many average characters
    const char* sample = nullptr; // figures: as wide as this text
};

// The last shown section of a header that stretches it to the view's edge.
bool stretchedSection(const QHeaderView& header, int section)
{
    if (!header.stretchLastSection())
        return false;
    for (int visual = header.count() - 1; visual >= 0; --visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            return logical == section;
    }
    return false;
}

// The width in characters the field asks for its column; 0 when it asks none.
int displayWidth(const Field* field)
{
    return field ? field->property(QStringLiteral("DisplayWidth")).toInt() : 0;
}

TypicalWidth typicalWidth(const Field* field)
{
    if (!field)
        return {10};
    switch (field->dataType()) {
    case FieldType::String:
        return {std::clamp(field->size(), 4, 30)};
    case FieldType::Memo:
    case FieldType::Blob:
        return {30};
    case FieldType::Date:
        return {0, "00-00-0000"};
    case FieldType::Time:
        return {0, "00:00:00"};
    case FieldType::DateTime:
        return {0, "00-00-0000 00:00:00"};
    case FieldType::Money:
    case FieldType::Decimal:
    case FieldType::Float:
    case FieldType::Single:
        return {0, "0000000.00"};
    case FieldType::Integer:
    case FieldType::LargeInt:
        return {0, "00000000"};
    default:
        return {0, "00000"};
    }
}

// Free text: a column of it may be narrowed to show the start of its texts
// when the grid lacks the room for every column; figures never are.
bool freeText(const Field* field)
{
    if (!field)
        return true;
    switch (field->dataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        return true;
    default:
        return false;
    }
}

// A text of figures (an amount, a number, a date, a phone number): a column
// never shows one cut.
bool figures(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9][0-9.,:/ -]*$"));
    return figure.match(text).hasMatch();
}

// Widths in average characters: a text column grows to show texts up to
// MaxTextCharacters long, and is narrowed down to FloorTextCharacters at
// most.
constexpr int MaxTextCharacters = 30;
constexpr int FloorTextCharacters = 12;
// The rows a column's width is measured on: a long list is judged by its
// first screens.
constexpr int MeasuredRows = 200;

// Rows first..last moved by a place, one way or the other, with their texts
// (a record posted from one place to another: a new invoice at the end
// going to the top): a row waiting to be measured may move past either end
// of the rows waiting, which then take in the row beside them.
void keepWaitingAcrossMove(int& firstWaiting, int& lastWaiting, int first, int last)
{
    if (lastWaiting < 0)
        return;
    if (first < firstWaiting && firstWaiting <= last)
        --firstWaiting;
    if (first <= lastWaiting && lastWaiting < last)
        lastWaiting = std::min(lastWaiting + 1, MeasuredRows - 1);
}

// The widths of the texts measured in a font, kept for every grid: a grid
// measures the same texts (dates, amounts, names) again with every change
// of its rows, and shaping a text costs far more than finding it.
class TextWidths {
public:
    TextWidths(const QFont& font, Qt::LayoutDirection direction)
        : m_font(font), m_direction(direction),
          m_widths(kept()[font.key() + (direction == Qt::RightToLeft ? QStringLiteral("|rtl") : QString())])
    {
        if (m_widths.size() > KeptTexts)
            m_widths.clear();
    }
    int operator()(const QString& text)
    {
        const auto found = m_widths.constFind(text);
        return found != m_widths.cend() ? *found : *m_widths.insert(text, laidOutWidth(text));
    }

private:
    // The width the cell's drawing lays the text out in: in Arabic a pixel
    // more than its advance, in fractions of a pixel, and a cell as wide as
    // the advance in whole pixels showed it cut.
    int laidOutWidth(const QString& text) const
    {
        QTextLayout layout(text, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(m_direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return int(std::ceil(line.naturalTextWidth()));
    }

    static constexpr qsizetype KeptTexts = 100000;
    static QHash<QString, QHash<QString, int>>& kept()
    {
        static QHash<QString, QHash<QString, int>> byFont;
        return byFont;
    }
    const QFont& m_font;
    Qt::LayoutDirection m_direction;
    QHash<QString, int>& m_widths;
};

// Numbers, dates and times read left to right also in a right-to-left
// grid: "-20.00" must not show as "20.00-".
bool writtenLeftToRight(const Field* field)
{
    if (!field)
        return false;
    switch (field->dataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean:
    case FieldType::Blob:
        return false;
    default:
        return true;
    }
}

// The cell's alignment as it shows in the grid's direction, fixed there.
Qt::Alignment shownAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    return QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute;
}

// Figures in a right-to-left grid stand at the cell's right edge, under
// their titles: the units of a column's amounts line up, and a column the
// view cuts on its left keeps its figures in sight. A column centred or
// fixed to one side keeps its alignment.
Qt::Alignment rightToLeftFigures(Qt::Alignment alignment)
{
    if (alignment & (Qt::AlignAbsolute | Qt::AlignHCenter))
        return alignment;
    return (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight | Qt::AlignAbsolute;
}

// A header row or column keeps the sizes of its sections' texts: the view
// asks for them each time the grid is laid out (each return to a list, the
// row numbers of the first and last hundred rows among them), and shaping
// the texts is the most of that. A section with a picture or its own size
// is asked each time.
class HeaderRow : public QHeaderView {
public:
    HeaderRow(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    // The row numbers' column is as wide as the numbers of the first nine
    // rows need, rows or none: the first rows coming narrow no column. The
    // numbers follow from the count of rows alone, and the view asks at
    // every layout (each return to a list): the size is kept for the count,
    // the rows hidden, the font and the style.
    QSize sizeHint() const override
    {
        if (orientation() != Qt::Vertical)
            return QHeaderView::sizeHint();
        const RowNumbersLook look{count(), hiddenSectionCount(), font(), style(), int(layoutDirection())};
        if (look == m_rowNumbers.look && m_rowNumbers.size.isValid())
            return m_rowNumbers.size;
        QSize size = QHeaderView::sizeHint();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.text = QStringLiteral("9");
        size.setWidth(std::max(size.width(), style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width()));
        m_rowNumbers = {look, size};
        return size;
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel* texts = model();
        if (!texts || texts->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid()
            || texts->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QVariant sectionFont = texts->headerData(logicalIndex, orientation(), Qt::FontRole);
        const SizeKey key{texts->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                          fontNumber(sectionFont.canConvert<QFont>() ? sectionFont.value<QFont>() : font()),
                          isSortIndicatorShown()};
        const auto found = m_sizes.constFind(key);
        if (found != m_sizes.cend())
            return *found;
        if (m_sizes.size() > KeptSizes)
            m_sizes.clear();
        return *m_sizes.insert(key, QHeaderView::sectionSizeFromContents(logicalIndex));
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange) {
            m_rowNumbers = {};
            m_sizes.clear();
            m_fonts.clear();
            m_sections.clear();
            m_sectionBytes = 0;
        }
        QHeaderView::changeEvent(event);
    }

    // A section is drawn once and its pixels put back while it looks the
    // same: the style fills each title's gradient and shapes its text again
    // at every paint, and a return to a list repaints every title and row
    // number. A section with a picture, or over colours that are not solid
    // and whole, is drawn each time.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const QImage* pixels = rect.isValid() ? keptSection(*painter, rect, logicalIndex) : nullptr;
        if (pixels)
            painter->drawImage(rect.topLeft(), *pixels);
        else
            QHeaderView::paintSection(painter, rect, logicalIndex);
    }

private:
    // What a section's size follows: its text, its font's number and
    // whether the titles show a sort mark (the row numbers' column asks
    // for a hundred sections and more at each change of the count of rows).
    struct SizeKey {
        QString text;
        ushort font;
        bool sortMark;
        bool operator==(const SizeKey&) const = default;
        friend size_t qHash(const SizeKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font, key.sortMark); }
    };
    // What the row numbers' size follows.
    struct RowNumbersLook {
        int count = -1;
        int hidden = 0;
        QFont font;
        const QStyle* style = nullptr;
        int direction = 0;
        bool operator==(const RowNumbersLook&) const = default;
    };
    struct RowNumbersSize {
        RowNumbersLook look;
        QSize size;
    };

    // All that makes a section's pixels: its look, its size, the painter's
    // font and brush origin against the section, and the pixel ratio.
    struct SectionKey {
        QString text;
        int alignment;
        int position;
        int selectedPosition;
        int sortIndicator;
        int state;
        int direction;
        int elide;
        bool dragTarget;
        QSize size;
        qint64 palette;
        QFont font;
        QVariant sectionFont;
        QPoint origin;
        qreal ratio;
        bool operator==(const SectionKey&) const = default;
        friend size_t qHash(const SectionKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.state, key.size.width(), key.size.height(), key.origin.x(), key.origin.y());
        }
    };

    static bool solidAndWhole(const QBrush& brush)
    {
        return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
    }

    const QImage* keptSection(QPainter& painter, const QRect& rect, int logicalIndex) const
    {
        if (!PutsPixelsBackAsDrawn(painter))
            return nullptr;
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        if (!option.icon.isNull() || !solidAndWhole(option.palette.button()) || !solidAndWhole(option.palette.window()))
            return nullptr;
        const qreal ratio = painter.device()->devicePixelRatio();
        SectionKey key{option.text,
                       int(option.textAlignment),
                       int(option.position),
                       int(option.selectedPosition),
                       int(option.sortIndicator),
                       int(option.state),
                       int(option.direction),
                       int(option.textElideMode),
                       bool(option.isSectionDragTarget),
                       rect.size(),
                       option.palette.cacheKey(),
                       painter.font(),
                       model() ? model()->headerData(logicalIndex, orientation(), Qt::FontRole) : QVariant(),
                       painter.brushOrigin() - rect.topLeft(),
                       ratio};
        const auto found = m_sections.constFind(key);
        if (found != m_sections.cend())
            return found->isNull() ? nullptr : &*found;
        QImage image((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter section(&image);
            section.setFont(painter.font());
            section.setBrushOrigin(key.origin);
            QHeaderView::paintSection(&section, QRect(QPoint(0, 0), rect.size()), logicalIndex);
        }
        // A section the style leaves partly see-through shows what is under
        // it: drawn in place, each time.
        if (!wholeImage(image)) {
            m_sections.insert(std::move(key), QImage());
            return nullptr;
        }
        if (m_sectionBytes + image.sizeInBytes() > KeptSectionBytes) {
            m_sections.clear();
            m_sectionBytes = 0;
        }
        m_sectionBytes += image.sizeInBytes();
        return &*m_sections.insert(std::move(key), std::move(image));
    }

    static bool wholeImage(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) != 255)
                    return false;
        }
        return true;
    }

    // The sections' fonts are few (the row's own, a bold title's): a size
    // is kept by the font's place among them, found by comparing, where
    // naming a font spells out all its attributes.
    ushort fontNumber(const QFont& sectionFont) const
    {
        qsizetype number = m_fonts.indexOf(sectionFont);
        if (number < 0) {
            if (m_fonts.size() >= KeptFonts) {
                m_fonts.clear();
                m_sizes.clear();
            }
            number = m_fonts.size();
            m_fonts.append(sectionFont);
        }
        return ushort(number + 1);
    }

    static constexpr qsizetype KeptSizes = 1000;
    static constexpr qsizetype KeptFonts = 16;
    static constexpr qsizetype KeptSectionBytes = 4 * 1024 * 1024;
    mutable QHash<SizeKey, QSize> m_sizes;
    mutable RowNumbersSize m_rowNumbers;
    mutable QList<QFont> m_fonts;
    mutable QHash<SectionKey, QImage> m_sections;
    mutable qsizetype m_sectionBytes = 0;
};

// The title row: titles aligned to the leading side stand on the right in
// a right-to-left grid, as the cells below them do.
class TitleRow : public HeaderRow {
public:
    explicit TitleRow(QWidget* parent) : HeaderRow(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        HeaderRow::initStyleOptionForIndex(option, logicalIndex);
        option->textAlignment = shownAlignment(layoutDirection(), option->textAlignment);
    }
};
}

// Draws the cells (through the grid's draw handler when it has one) and
// gives the cells of a column with a pick list a drop-down editor.
class DBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DBGrid* grid) : QStyledItemDelegate(grid), grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cellOption = option;
        initStyleOption(&cellOption, index);
        GridColumn* column = grid->m_model->columnAt(index.column());
        if (!column)
            return;
        DrawStates state;
        if (grid->rowShownSelected(index.row())
            && (grid->m_options & (Option::RowSelect | Option::MultiSelect) || index == grid->currentIndex()))
            state |= DrawState::Selected;
        if (index == grid->currentIndex() && grid->hasFocus())
            state |= DrawState::Focused;
        cellOption.state.setFlag(QStyle::State_Selected, state.testFlag(DrawState::Selected));
        if ((column->leftToRight() || writtenLeftToRight(column->field()) || writtenInFigures(cellOption.text))
            && cellOption.direction == Qt::RightToLeft) {
            cellOption.displayAlignment = rightToLeftFigures(cellOption.displayAlignment);
            cellOption.direction = Qt::LeftToRight;
        } else if (cellOption.direction == Qt::RightToLeft) {
            // A Latin name keeps its own order: "Future Tech Est.", not ".Future Tech Est".
            cellOption.text = isolateLeftToRightRuns(cellOption.text);
        }
        DrawCell cell{*painter, cellOption, index.row(), grid->m_model->recNoOfRow(index.row()), index.column(), *column,
                      state};
        if (grid->onDrawColumnCell)
            grid->onDrawColumnCell(*grid, cell);
        else
            grid->defaultDrawColumnCell(cell);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridColumn* column = grid->m_model->columnAt(index.column());
        if (column && column->picksLookup() && column->field()) {
            auto* box = new QComboBox(parent);
            box->addItems(DataSetTableModel::lookupChoices(*column->field()));
            return box;
        }
        if (!column || column->pickList().isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(column->pickList());
        return box;
    }

    // An editor for a number, a date or a text in figures (a phone number)
    // takes its text left to right where the cell shows it.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        const GridColumn* column = grid->m_model->columnAt(index.column());
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !column || grid->layoutDirection() != Qt::RightToLeft
            || !(writtenLeftToRight(column->field()) || writtenInFigures(index.data(Qt::EditRole).toString())))
            return;
        line->setLayoutDirection(Qt::LeftToRight);
        line->setAlignment(rightToLeftFigures(column->alignment()));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // A cell editor writes its field only when the user changed its text:
    // one opened by a double click and closed again (a picker opened over
    // it) leaves the field as it was.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A lookup's pick left as it was writes nothing.
            if (box->isEditable() || box->currentText() != index.data(Qt::EditRole).toString())
                model->setData(index, box->currentText());
        }
        else if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DBGrid* grid;
};

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DataSetTableModel(this)), m_cellTexts(std::make_unique<KeptCellTexts>()),
      m_frame(std::make_unique<KeptFrame>())
{
    setModel(m_model);
    setSelectionModel(m_model->selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Delegate(this));
    setHorizontalHeader(new TitleRow(this));
    setVerticalHeader(new HeaderRow(Qt::Vertical, this));
    // The grid lines are drawn by paintEvent, each a filled rectangle.
    setGridStyle(Qt::NoPen);
    setVerticalScrollBar(new KeptScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new KeptScrollBar(Qt::Horizontal, this));
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { m_titleWidths.clear(); });
    // No order until a title is clicked: the dataset keeps its own.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    applyOptions();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    // A width the user gives a column is kept as its own; the room a
    // stretched last column takes as the view resizes is not.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_layingOut && m_model->columnAt(section) && !stretchedSection(*horizontalHeader(), section)) {
            m_model->columnAt(section)->setWidth(size);
        }
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selected.clear();
        m_selectedSet.clear();
        m_anchor = {};
        m_shownWidth.clear();
        m_titleWidths.clear();
        m_cellTexts->clear();
        applyColumnLayout(0, m_model->columnCount() - 1);
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_shownWidth.insert(std::min<qsizetype>(first, m_shownWidth.size()), last - first + 1, ShownWidth{});
        m_titleWidths.clear();
        applyColumnLayout(first, last);
    });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (first < m_shownWidth.size())
            m_shownWidth.remove(first, std::min<qsizetype>(last - first + 1, m_shownWidth.size() - first));
        m_titleWidths.clear();
        fitColumns();
    });
    // Rows that come or change may show longer texts than the column had.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        measureCells(first, last, 0, m_model->columnCount() - 1);
    });
    // A grid left without rows lays its columns out anew, as before any row
    // came: the texts of rows gone narrow no column.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_model->rowCount() > 0)
            return;
        m_shownWidth.fill(ShownWidth{});
        m_unmeasured = {};
        m_changed = {};
        fitColumns();
    });
    // Rows whose records only moved by a place while the grid was hidden
    // show texts measured already: the rows waiting take in a row the move
    // carried past their ends, and the last row measured one that came from
    // beyond.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (isVisible() || roles != QList<int>{DataSetTableModel::MovedRowRole}) {
                    measureCells(from.row(), to.row(), from.column(), to.column());
                    return;
                }
                keepWaitingAcrossMove(m_unmeasured.firstRow, m_unmeasured.lastRow, from.row(), to.row());
                if (from.row() < MeasuredRows && MeasuredRows <= to.row())
                    m_unmeasured.widen(MeasuredRows - 1, MeasuredRows - 1, 0, m_model->columnCount() - 1);
            });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    applyColumnLayout(first, last);
            });
    connect(m_model, &DataSetTableModel::updateRecordRequested, this, &DBGrid::commitOpenEditor);
    connectKeptRows();
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DBGrid::currentCellChanged);
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        GridColumn* column = m_model->columnAt(index.column());
        if (column && onCellClick && m_model->moveToRow(index.row()))
            onCellClick(*this, *column);
    });
}

DBGrid::~DBGrid() = default;

// What tells the rows kept drawn which rows to draw again: the rows the
// model changes, inserts or removes (those after the last two moved), the
// rows whose records only moved by a place (a record posted to its place
// in the order passed them), the current row and the selection, each as
// it was and as it is; any other change of the model, or of the rows'
// heights, drops the picture.
void DBGrid::connectKeptRows()
{
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (roles == QList<int>{DataSetTableModel::MovedRowRole})
                    rowsMoved(from.row(), to.row());
                else
                    rowsChanged(from.row(), to.row());
            });
    for (auto moved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, moved, this, [this](const QModelIndex&, int first, int) { rowsChanged(first, KeptRows::ToTheEnd); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::columnsMoved, this, &DBGrid::forgetKeptRows);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &DBGrid::forgetKeptRows);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &DBGrid::forgetKeptRows);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                rowsChanged(previous.row(), previous.row());
                rowsChanged(current.row(), current.row());
            });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QItemSelection& rows : {selected, deselected}) {
                    for (const QItemSelectionRange& range : rows)
                        rowsChanged(range.top(), range.bottom());
                }
            });
}

DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setDataSource(DataSource* source)
{
    m_model->setDataSource(source);
}

GridColumns& DBGrid::columns() const
{
    return m_model->columns();
}

void DBGrid::setOptions(Options options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

// Row selection and the read-only switch turn editing off.
bool DBGrid::editable() const
{
    return m_options.testFlag(Option::Editing) && !m_options.testFlag(Option::RowSelect) && !m_readOnly;
}

void DBGrid::applyOptions()
{
    setEditTriggers(editable() ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    horizontalHeader()->setVisible(m_options.testFlag(Option::Titles));
    if (!m_options.testFlag(Option::MultiSelect))
        clearSelectedRows();
    viewport()->update();
}

// Widths and hidden columns follow the column list; a width the user drags
// goes back into it. Each column is as wide as its title and what it shows
// (naturalWidth), the free-text columns narrowed where the grid lacks the
// room (fitColumns).
void DBGrid::applyColumnLayout(int first, int last)
{
    // The title row's least width by default follows the font's widest
    // glyph, which an Arabic font makes wider than most titles.
    horizontalHeader()->setMinimumSectionSize(charactersWidth(2));
    m_shownWidth.resize(m_model->columnCount());
    for (int section = std::max(first, 0); section <= last && section < m_model->columnCount(); ++section) {
        const GridColumn* column = m_model->columnAt(section);
        if (!column)
            continue;
        setColumnHidden(section, !column->visible());
        m_shownWidth[section] = {};
        if (section < m_titleWidths.size())
            m_titleWidths[section] = -1;
    }
    // Laid out while hidden: measured whole when it shows.
    if (isVisible())
        measureNow(0, m_model->rowCount() - 1, first, last);
    else
        m_layoutUnmeasured = true;
    fitColumns();
}

// Cells that come or change while the grid is hidden (a list behind its
// document's frame takes every save and posting unseen) are measured when
// they show: the rows in view when the grid shows again, the others as
// they are scrolled into view (rows apart from those waiting so, at once).
// Cells that change while it shows are measured together when the event
// loop next turns, before the grid is painted again.
void DBGrid::measureCells(int firstRow, int lastRow, int firstSection, int lastSection)
{
    lastRow = std::min(lastRow, MeasuredRows - 1);
    if (firstRow > lastRow || firstSection > lastSection)
        return;
    if (!isVisible()) {
        // Rows apart from those still waiting (a row changed at the top while
        // the rows below the view wait to be scrolled into it) are measured
        // at once: widened into one range with them, the rows measured
        // between would be measured again when the grid shows.
        const Unmeasured& waiting = m_unmeasured;
        if (waiting.lastRow >= 0 && (lastRow + 1 < waiting.firstRow || waiting.lastRow + 1 < firstRow)) {
            if (measureNow(firstRow, lastRow, firstSection, lastSection))
                fitColumns();
            return;
        }
        m_unmeasured.widen(firstRow, lastRow, firstSection, lastSection);
        return;
    }
    if (m_changed.lastRow < 0)
        QMetaObject::invokeMethod(this, &DBGrid::measureChanged, Qt::QueuedConnection);
    m_changed.widen(firstRow, lastRow, firstSection, lastSection);
}

// The cells changed while the grid showed; those of a grid hidden since
// are taken as cells changed while it was hidden.
void DBGrid::measureChanged()
{
    const Unmeasured cells = std::exchange(m_changed, {});
    if (cells.lastRow < 0)
        return;
    if (!isVisible()) {
        measureCells(cells.firstRow, cells.lastRow, cells.firstSection, cells.lastSection);
        return;
    }
    const int last = std::min(cells.lastRow, m_model->rowCount() - 1);
    const int lastSection = std::min(cells.lastSection, m_model->columnCount() - 1);
    if (measureNow(cells.firstRow, last, cells.firstSection, lastSection))
        fitColumns();
}

// The rows in view of those waiting are measured; the view taking the
// waiting rows' first or last ones leaves the rest waiting.
void DBGrid::measureUnmeasuredInView()
{
    if (m_unmeasured.lastRow < 0 || m_unmeasured.lastSection < 0 || !isVisible())
        return;
    const int rows = m_model->rowCount();
    const int top = std::max(rowAt(0), 0);
    const int bottom = rowAt(viewport()->height() - 1) < 0 ? rows - 1 : rowAt(viewport()->height() - 1);
    const Unmeasured cells = m_unmeasured;
    const int first = std::max(cells.firstRow, top);
    const int last = std::min({cells.lastRow, bottom, rows - 1});
    if (first > last)
        return;
    if (first <= cells.firstRow)
        m_unmeasured.firstRow = last + 1;
    else if (last >= cells.lastRow)
        m_unmeasured.lastRow = first - 1;
    if (m_unmeasured.firstRow > m_unmeasured.lastRow || m_unmeasured.firstRow >= rows)
        m_unmeasured = {};
    if (measureNow(first, last, cells.firstSection, cells.lastSection))
        fitColumns();
}

void DBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (std::exchange(m_layoutUnmeasured, false)) {
        m_unmeasured = {};
        measureNow(0, m_model->rowCount() - 1, 0, m_model->columnCount() - 1);
        fitColumns();
    }
    measureUnmeasuredInView();
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0) {
        measureUnmeasuredInView();
        measureRowsPastFirstScreens();
    }
}

// The widest text the rows show in the columns, kept per column: a column
// grows with what it shows, and narrows again only when laid out anew.
bool DBGrid::measureNow(int firstRow, int lastRow, int firstSection, int lastSection)
{
    return measureRows(firstRow, std::min(lastRow, MeasuredRows - 1), firstSection, lastSection);
}

// Rows past the first screens, as they come into view: a figure there may
// be longer than any the first screens showed (the oldest amounts of a long
// list), and a figure cut short reads as another one.
void DBGrid::measureRowsPastFirstScreens()
{
    const int bottom = rowAt(viewport()->height() - 1) < 0 ? m_model->rowCount() - 1 : rowAt(viewport()->height() - 1);
    const int top = std::max(rowAt(0), MeasuredRows);
    if (top <= bottom && measureRows(top, bottom, 0, m_model->columnCount() - 1))
        fitColumns();
}

bool DBGrid::measureRows(int firstRow, int lastRow, int firstSection, int lastSection)
{
    TextWidths textWidth(font(), layoutDirection());
    bool grown = false;
    for (int section = std::max(firstSection, 0); section <= lastSection && section < m_shownWidth.size(); ++section) {
        for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
            const QString text = m_model->index(row, section).data().toString();
            const int width = cellWidth(textWidth(text));
            if (width > m_shownWidth[section].text) {
                m_shownWidth[section].text = width;
                grown = true;
            }
            if (width > m_shownWidth[section].figures && figures(text)) {
                m_shownWidth[section].figures = width;
                grown = true;
            }
        }
    }
    return grown;
}

int DBGrid::cellWidth(int textWidth) const
{
    // The item views' text margin on both sides, and a pixel of air.
    return textWidth + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2);
}

int DBGrid::charactersWidth(int characters) const
{
    return cellWidth(characters * fontMetrics().averageCharWidth());
}

// A title's width is measured once: its text, its font and the sort mark
// change only through the title row's own events, which forget it.
int DBGrid::titleWidth(int section) const
{
    if (horizontalHeader()->isHidden() || section < 0)
        return 0;
    if (section >= m_titleWidths.size())
        m_titleWidths.resize(section + 1, -1);
    int& width = m_titleWidths[section];
    if (width < 0)
        width = horizontalHeader()->sectionSizeHint(section);
    return width;
}

// A column's width when the grid has room: its own width (set in code,
// dragged by the user or asked by its field), widened to its whole title
// and its figures. Without a width of its own, a column is as wide as what
// it shows (text up to MaxTextCharacters), or while it shows nothing, as
// wide as its type usually shows; laid out while the grid had no row, it
// keeps that width as rows come.
int DBGrid::naturalWidth(int section, bool keptFromEmpty) const
{
    const GridColumn* column = m_model->columnAt(section);
    if (!column)
        return columnWidth(section);
    const ShownWidth measured = m_shownWidth.value(section);
    const bool text = freeText(column->field());
    int own = column->width();
    if (own <= 0 && displayWidth(column->field()) > 0)
        own = charactersWidth(displayWidth(column->field()));
    const int kept = own > 0 || !keptFromEmpty ? 0 : measured.empty;
    if (own <= 0 && measured.text == 0) {
        const TypicalWidth typical = typicalWidth(column->field());
        own = typical.sample ? cellWidth(fontMetrics().horizontalAdvance(QLatin1String(typical.sample)))
                             : charactersWidth(typical.characters);
    }
    const int shown = !text ? measured.text : own > 0 ? 0 : std::min(measured.text, charactersWidth(MaxTextCharacters));
    return std::max({own, titleWidth(section), shown, measured.figures, kept});
}

// The narrowest a free-text column without a width of its own gets: its
// title, its figures and the start of its texts. Any other column keeps its
// width, but for what it kept from the grid without rows.
int DBGrid::floorWidth(int section) const
{
    const GridColumn* column = m_model->columnAt(section);
    const int natural = naturalWidth(section, false);
    if (!column || column->width() > 0 || displayWidth(column->field()) > 0 || !freeText(column->field()))
        return natural;
    return std::min(natural, std::max({titleWidth(section), charactersWidth(FloorTextCharacters),
                                       m_shownWidth.value(section).figures}));
}

QList<int> DBGrid::shownSections() const
{
    QList<int> sections;
    for (int section = 0; section < m_model->columnCount(); ++section) {
        if (!isColumnHidden(section) && m_model->columnAt(section))
            sections.append(section);
    }
    return sections;
}

// Every column at its natural width when they fit in the view; else the
// free-text columns give up the missing room in proportion to what they
// can give, down to their floor. Only then does a column reach past the
// view.
void DBGrid::fitColumns()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const QList<int> sections = shownSections();
    QList<int> natural;
    int total = 0;
    int room = 0;
    // Without rows each column is as wide as its type usually shows; the
    // first rows, however short, narrow none of them.
    const bool noRows = m_model->rowCount() == 0;
    int kept = 0;
    for (int section : sections) {
        natural.append(naturalWidth(section));
        total += natural.last();
        room += natural.last() - floorWidth(section);
        kept += natural.last() - naturalWidth(section, false);
    }
    // The spare room keeps a place for the vertical scroll bar that more
    // rows bring, so that its coming pushes no column out of the view; what
    // the columns kept from the grid without rows gives way to it. Without
    // rows they leave that place at once, and keep the widths left to them.
    const int scrollBar = verticalScrollBar()->isVisibleTo(this) ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int beside = total - (viewport()->width() - scrollBar);
    const int missing = std::max({0, total - viewport()->width(), noRows ? beside : std::min(kept, beside)});
    int spare = std::max(0, viewport()->width() - total - scrollBar);
    const QList<int> cuts = shares(sections, natural, missing, room);
    QList<int> widths;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (noRows && sections[i] < m_shownWidth.size())
            m_shownWidth[sections[i]].empty = natural[i] - cuts[i];
        // Room the view has to spare shows the rest of a long text.
        const int grow = std::min(spare, std::max(0, wholeTextWidth(sections[i]) - natural[i]));
        spare -= grow;
        widths.append(natural[i] - cuts[i] + grow);
    }
    if (m_fillsView && !widths.isEmpty())
        widths.last() += spare;
    for (qsizetype i = 0; i < sections.size(); ++i)
        horizontalHeader()->resizeSection(sections[i], widths[i]);
    m_layingOut = false;
}

// What each column gives up of the missing room: in proportion to what it
// can give, the pixels the proportions leave over given one by one, so that
// the columns fill the view to the pixel.
QList<int> DBGrid::shares(const QList<int>& sections, const QList<int>& natural, int missing, int room) const
{
    QList<int> cuts(sections.size(), 0);
    if (missing <= 0 || room <= 0)
        return cuts;
    QList<int> gives;
    int given = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        gives.append(natural[i] - floorWidth(sections[i]));
        cuts[i] = std::min(gives[i], int(qint64(gives[i]) * missing / room));
        given += cuts[i];
    }
    for (qsizetype i = 0; i < sections.size() && given < missing; ++i) {
        if (cuts[i] < gives[i]) {
            ++cuts[i];
            ++given;
        }
    }
    return cuts;
}

// A free-text column without a width of its own as wide as its longest
// text; any other column as its natural width.
int DBGrid::wholeTextWidth(int section) const
{
    const GridColumn* column = m_model->columnAt(section);
    if (!column || column->width() > 0 || displayWidth(column->field()) > 0 || !freeText(column->field()))
        return naturalWidth(section);
    return std::max(naturalWidth(section), m_shownWidth.value(section).text);
}

int DBGrid::missingWidth()
{
    measureChanged();
    int total = 0;
    for (int section : shownSections())
        total += naturalWidth(section);
    return std::max(0, total - viewport()->width());
}

void DBGrid::setFillsView(bool fills)
{
    if (std::exchange(m_fillsView, fills) != fills)
        fitColumns();
}

namespace {
// The layouts of the widgets shown under a widget activated from the top
// down; a hidden widget's part (an entry frame behind its list) holds none
// shown and is not walked.
void activateShownLayouts(const QWidget& parent)
{
    const QObjectList children = parent.children();
    for (QObject* child : children) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isVisible())
            continue;
        if (QLayout* layout = widget->layout())
            layout->activate();
        activateShownLayouts(*widget);
    }
}
}

void widenWindowForGrids(QWidget& part)
{
    QWidget* window = part.window();
    if (!window->isVisible() || !window->screen())
        return;
    // The window laid out as it will show, from the top down: its grids at
    // their real widths. A part just put into a layout shows on the next
    // turn of the event loop; it shows now.
    if (!part.isVisible() && !(part.isHidden() && part.testAttribute(Qt::WA_WState_ExplicitShowHide))
        && part.parentWidget() && part.parentWidget()->isVisible())
        part.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout())
        window->layout()->activate();
    activateShownLayouts(*window);
    int missing = 0;
    for (DBGrid* grid : part.findChildren<DBGrid*>()) {
        if (grid->isVisibleTo(&part))
            missing = std::max(missing, grid->missingWidth());
    }
    const QRect room = window->screen()->availableGeometry();
    const int wanted = std::min(window->width() + missing, std::max(window->width(), room.width()));
    if (wanted <= window->width())
        return;
    window->resize(wanted, window->height());
    if (window->frameGeometry().right() > room.right())
        window->move(std::max(room.left(), window->x() - (window->frameGeometry().right() - room.right())), window->y());
}

// Another font (the language switch gives one) measures every column anew.
void DBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_shownWidth.clear();
        m_titleWidths.clear();
        m_cellTexts->clear();
        applyColumnLayout(0, m_model->columnCount() - 1);
    }
}

// A grid keeping its rows drawn and painted whole as it looked when last
// painted, or with its rows scrolled since, puts its picture back (moved
// with the rows) but for the rows told changed and those scrolled into
// view, and paints those; whatever it paints, the picture takes.
void DBGrid::paintEvent(QPaintEvent* event)
{
    if (!m_keptRows) {
        paintRows(event->region());
        return;
    }
    const QRect whole = viewport()->rect();
    KeptRowsLook look;
    const bool keepable = keptRowsLook(look);
    const bool shownWhole = (event->region() & whole) == QRegion(whole);
    QRegion left = event->region();
    QRegion fromRecords;
    bool putBack = false;
    if (keepable && shownWhole) {
        QPainter painter(viewport());
        QRegion exposed;
        putBack = KeptRows::onScreen(painter, *viewport()) && m_keptRows->follows(look, exposed);
        if (putBack) {
            left = (changedRowsRegion() | exposed) & event->region();
            m_keptRows->putBack(painter, event->region(), left);
            fromRecords = putBackRecordRows(painter, left);
            left -= fromRecords;
        }
    }
    if (!left.isEmpty())
        paintRows(left);
    if (!keepable) {
        m_keptRows->forget();
        return;
    }
    QPainter painter(viewport());
    m_keptRows->take(painter, *viewport(), look, left | fromRecords);
    takeRecordRows(painter, left);
    if (putBack)
        m_keptRows->allShown();
}

// The cells of the region and the grid lines over them.
void DBGrid::paintRows(const QRegion& region)
{
    QPaintEvent part(region);
    QTableView::paintEvent(&part);
    if (!showGrid() || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leading = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    QPainter painter(viewport());
    painter.setClipRegion(region);
    drawGridLines(*this, painter, region, color, leading);
}

void DBGrid::setKeepsRowsDrawn(bool keeps)
{
    if (keeps == bool(m_keptRows))
        return;
    m_keptRows = keeps ? std::make_unique<KeptRows>() : nullptr;
    viewport()->update();
}

// All the picture of the rows follows but for the rows' own contents;
// none while a cell is edited or rows are dragged, or with rows moved out
// of their order.
bool DBGrid::keptRowsLook(KeptRowsLook& look) const
{
    if (state() != NoState || verticalHeader()->sectionsMoved())
        return false;
    const QWidget* rows = viewport();
    look.scrolled = verticalOffset();
    look.numbers = {rows->width(),
                    rows->height(),
                    horizontalOffset(),
                    verticalHeader()->defaultSectionSize(),
                    verticalHeader()->hiddenSectionCount(),
                    palette().cacheKey(),
                    rows->palette().cacheKey(),
                    rows->autoFillBackground(),
                    int(layoutDirection()),
                    isActiveWindow(),
                    isEnabled(),
                    showGrid(),
                    int(gridStyle()),
                    alternatingRowColors(),
                    wordWrap(),
                    int(textElideMode()),
                    iconSize().width(),
                    iconSize().height(),
                    int(m_options),
                    m_readOnly};
    for (int column = 0; column < m_model->columnCount(); ++column)
        look.numbers << columnViewportPosition(column) << columnWidth(column) << isColumnHidden(column);
    look.font = font();
    look.style = style();
    return true;
}

// The parts of the viewport showing rows told changed since the picture
// was taken; rows told changed to the end of the list, down to its
// bottom (the rows that moved up leave room below the last).
QRegion DBGrid::changedRowsRegion() const
{
    const QRect whole = viewport()->rect();
    const int rows = m_model->rowCount();
    const int top = std::max(rowAt(0), 0);
    const int bottom = rowAt(whole.height() - 1) < 0 ? rows - 1 : rowAt(whole.height() - 1);
    QRegion region;
    for (const auto& [first, last] : m_keptRows->changedRows()) {
        if (last == KeptRows::ToTheEnd) {
            const int from = std::max(first, top);
            const int y = from < rows      ? rowViewportPosition(from)
                          : rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1)
                                     : 0;
            region += QRect(0, std::max(y, 0), whole.width(), whole.height());
            continue;
        }
        for (int row = std::max(first, top); row <= std::min(last, bottom); ++row) {
            if (!isRowHidden(row))
                region += QRect(0, rowViewportPosition(row), whole.width(), rowHeight(row));
        }
    }
    return region & whole;
}

// Whether a record's row looks the same wherever it shows under the same
// row look: a cell-drawing handler says what its place gives it, and no
// leading grid line is drawn along the top of a painted part.
bool DBGrid::keepsRecordRows() const
{
    if (onDrawColumnCell && !onRowLook)
        return false;
    if (!showGrid() || !horizontalHeader()->isHidden())
        return true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return !style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
}

// The look the row's place gives it: the handler's, else the view's
// alternating colours.
int DBGrid::rowLook(int row)
{
    if (onRowLook)
        return onRowLook(*this, m_model->recNoOfRow(row));
    return alternatingRowColors() ? row & 1 : 0;
}

// The rows wholly in the part left to paint whose records' rows are kept
// drawn under their places' looks are put back; the part they cover.
QRegion DBGrid::putBackRecordRows(QPainter& painter, const QRegion& left)
{
    QRegion drawn;
    if (left.isEmpty() || !m_keptRows->keepsRecords() || !keepsRecordRows())
        return drawn;
    const QRect whole = viewport()->rect();
    const QRect bounds = left.boundingRect() & whole;
    painter.save();
    painter.setClipRect(whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int rows = m_model->rowCount();
    for (int row = std::max(rowAt(bounds.top()), 0); row < rows; ++row) {
        const int y = rowViewportPosition(row);
        if (y > bounds.bottom())
            break;
        if (isRowHidden(row))
            continue;
        const QRect rect(0, y, whole.width(), rowHeight(row));
        const QRegion shown(rect & whole);
        const Bookmark record = rowBookmark(row);
        // The look of a row none of whose pictures is kept is not asked.
        if (!record.isValid() || !m_keptRows->keepsRecord(record.row) || (left & shown) != shown)
            continue;
        if (const QImage* picture = m_keptRows->recordRow(record.row, rowLook(row), rect.height())) {
            painter.drawImage(rect.topLeft(), *picture);
            drawn += shown;
        }
    }
    painter.restore();
    return drawn;
}

// The records' rows in view, those drawn whole just now taken under their
// places' looks.
void DBGrid::takeRecordRows(QPainter& painter, const QRegion& drawn)
{
    if (!keepsRecordRows()) {
        m_keptRows->recordsChanged();
        return;
    }
    const QRect whole = viewport()->rect();
    const int rows = m_model->rowCount();
    QList<KeptRows::RecordRow> inView;
    for (int row = std::max(rowAt(0), 0); row < rows; ++row) {
        const int y = rowViewportPosition(row);
        if (y >= whole.height())
            break;
        const Bookmark record = rowBookmark(row);
        if (isRowHidden(row) || !record.isValid())
            continue;
        const QRect rect(0, y, whole.width(), rowHeight(row));
        const bool fresh = whole.contains(rect) && (drawn & rect) == QRegion(rect);
        inView.append({record.row, fresh ? rowLook(row) : KeptRows::NoLook, rect});
    }
    m_keptRows->takeRecordRows(painter, *viewport(), inView);
}

// Rows told changed by their places are drawn again there, and their
// records' rows wherever they go (an insert or a removal tells only that
// the rows after it moved).
void DBGrid::rowsChanged(int first, int last)
{
    if (!m_keptRows)
        return;
    m_keptRows->rowsChanged(first, last);
    if (last == KeptRows::ToTheEnd || !m_keptRows->keepsRecords())
        return;
    if (last - first >= KeptRecordsWalked) {
        m_keptRows->recordsChanged();
        return;
    }
    for (int row = std::max(first, 0); row <= last; ++row) {
        if (const Bookmark record = rowBookmark(row); record.isValid())
            m_keptRows->recordChanged(record.row);
    }
}

// Rows whose records moved by a place, as drawn: drawn again there, their
// records' rows kept for their new places.
void DBGrid::rowsMoved(int first, int last)
{
    if (m_keptRows)
        m_keptRows->rowsChanged(first, last);
}

void DBGrid::forgetKeptRows()
{
    if (m_keptRows)
        m_keptRows->forget();
}

bool DBGrid::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && paintKeptFrame())
        return true;
    // The current cell shows the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        rowsChanged(currentIndex().row(), currentIndex().row());
    return QTableView::event(event);
}

// The grid's own paint is its frame (the rows are the viewport's), put back
// from its kept picture, over the corner between two scroll bars painted
// as the scroll area paints it.
bool DBGrid::paintKeptFrame()
{
    // A style sheet may draw the frame from rules the look does not follow.
    if (testAttribute(Qt::WA_StyleSheet))
        return false;
    QStyleOptionFrame option;
    initStyleOption(&option);
    QPainter painter(this);
    return m_frame->draw(painter, option, contentsRect(), *this, [this, &painter] {
        if (!horizontalScrollBar()->isVisible() || !verticalScrollBar()->isVisible() || cornerWidget())
            return;
        const QWidget* across = horizontalScrollBar()->parentWidget();
        const QWidget* down = verticalScrollBar()->parentWidget();
        QStyleOption corner;
        corner.initFrom(this);
        corner.rect = QRect(down->x(), across->y(), down->width(), across->height());
        style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &corner, &painter, this);
    });
}

bool DBGrid::viewportEvent(QEvent* event)
{
    // The cell under the mouse may show it.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        forgetKeptRows();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Resize) {
        fitColumns();
        measureUnmeasuredInView();
    }
    return QTableView::viewportEvent(event);
}

void DBGrid::defaultDrawColumnCell(DrawCell& cell)
{
    const QWidget* widget = cell.option.widget;
    m_cellTexts->draw(cell.painter, cell.option, widget ? *widget->style() : *QApplication::style());
}

void DBGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

void DBGrid::closeOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------------------
// Columns and events

int DBGrid::selectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void DBGrid::setSelectedIndex(int index)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && index >= 0 && index < m_model->columnCount())
        setCurrentIndex(m_model->index(current.row(), index));
}

Field* DBGrid::selectedField() const
{
    return m_model->fieldAt(selectedIndex());
}

void DBGrid::endCellTyping(const QKeyEvent& key, const std::function<void()>& finish)
{
    const int column = selectedIndex();
    finish();
    setFocus();
    setSelectedIndex(column);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(this, &copy);
}

void DBGrid::titleClicked(int section)
{
    GridColumn* column = m_model->columnAt(section);
    if (!column)
        return;
    if (onTitleClick) {
        onTitleClick(*this, *column);
        return;
    }
    const Field* field = column->field();
    if (!field || !field->isDataField())
        return;
    m_sortOrder = section == m_sortedColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                  : Qt::AscendingOrder;
    m_sortedColumn = section;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(section, m_sortOrder);
    m_titleWidths.clear(); // the mark takes room beside every title
    m_model->sort(section, m_sortOrder);
    fitColumns();
}

void DBGrid::currentCellChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!current.isValid() || !previous.isValid() || current.column() == previous.column())
        return;
    // The handlers see the column they are about: left, then entered.
    if (onColExit) {
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        onColExit(*this);
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    if (onColEnter)
        onColEnter(*this);
}

void DBGrid::focusMoved(QWidget* from, QWidget* to)
{
    const auto inside = [this](QWidget* widget) { return widget && (widget == this || isAncestorOf(widget)); };
    // A window opened over the grid (a picker, a question) or the window
    // made inactive takes the focus for a while: the grid is not left, its
    // record stays as it is, and the focus coming back enters nothing.
    if (!to || to->window() != window()) {
        // The grid hidden with the focus in it: shown again, the focus
        // enters it anew.
        if (inside(from) && !isVisible())
            m_entered = false;
        return;
    }
    if (inside(to)) {
        if (m_entered)
            return;
        m_entered = true;
        if (onEnter && !(from && from->window() != window()))
            onEnter(*this);
        return;
    }
    if (!m_entered)
        return;
    m_entered = false;
    ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    if (m_options.testFlag(Option::CancelOnExit) && ds && ds->state() == DataSetState::Insert && !ds->modified())
        runUserAction([ds] { ds->cancel(); });
    if (onExit)
        onExit(*this);
}

// ---------------------------------------------------------------------------
// Keys and mouse

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState && (editingKey(event) || endKey(event)))
        return;
    const bool multi = m_options.testFlag(Option::MultiSelect);
    if (multi && event->matches(QKeySequence::SelectAll)) {
        selectAllRows();
        return;
    }
    if (multi && event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        toggleRow(currentIndex().row());
        return;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (!multi || after == before || after < 0)
        return;
    if (event->modifiers().testFlag(Qt::ShiftModifier))
        selectFromAnchor(after, false);
    else if (!event->modifiers().testFlag(Qt::ControlModifier))
        selectOnly(after);
}

// The dataset keys of an editable grid; true when the key was one of them.
bool DBGrid::editingKey(QKeyEvent* event)
{
    ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    if (!ds || !ds->active() || ds->readOnly() || !editable())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRecord();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Insert:
        runUserAction([ds] { ds->insert(); });
        return true;
    case Qt::Key_Escape:
        if (ds->state() == DataSetState::Browse)
            return false;
        runUserAction([ds] { ds->cancel(); });
        return true;
    case Qt::Key_Down:
        if (currentIndex().row() != m_model->rowCount() - 1
            || (ds->state() == DataSetState::Insert && !ds->modified()))
            return false;
        runUserAction([ds] { ds->append(); });
        return true;
    default:
        return false;
    }
}

// The view alone would go to the last row fetched: the dataset goes to its
// last record, and the view follows it.
bool DBGrid::endKey(QKeyEvent* event)
{
    ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    const bool home = event->key() == Qt::Key_Home;
    if (!ds || !ds->active() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier
        || (!home && event->key() != Qt::Key_End))
        return false;
    const int before = currentIndex().row();
    runUserAction([ds, home] {
        if (home)
            ds->first();
        else
            ds->last();
    });
    const int after = currentIndex().row();
    if (m_options.testFlag(Option::MultiSelect) && after >= 0 && after != before)
        selectOnly(after);
    scrollTo(currentIndex());
    return true;
}

void DBGrid::deleteCurrentRecord()
{
    ClientDataSet* ds = m_model->dataSource()->dataSet();
    if (ds->isEmpty() && ds->state() != DataSetState::Insert)
        return;
    if (m_options.testFlag(Option::ConfirmDelete) && !Dialogs::instance().askYesNo({}, uiText("Delete record?")))
        return;
    runUserAction([ds] {
        if (ds->state() == DataSetState::Insert)
            ds->cancel();
        else
            ds->deleteRecord();
    });
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (!m_options.testFlag(Option::MultiSelect) || !index.isValid() || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier) && !event->modifiers().testFlag(Qt::ShiftModifier))
        toggleRow(index.row());
    else if (event->modifiers().testFlag(Qt::ShiftModifier))
        selectFromAnchor(index.row(), event->modifiers().testFlag(Qt::ControlModifier));
    else
        selectOnly(index.row());
}

// The handler finds the clicked row current in the dataset.
void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !m_model->moveToRow(index.row()))
        return;
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && onDblClick)
        onDblClick(*this);
}

// ---------------------------------------------------------------------------
// Selected rows

bool DBGrid::rowShownSelected(int row) const
{
    if (m_options.testFlag(Option::MultiSelect)) {
        const Bookmark bookmark = rowBookmark(row);
        return bookmark.isValid() && m_selectedSet.contains(bookmark.row);
    }
    return row == currentIndex().row();
}

Bookmark DBGrid::rowBookmark(int row) const
{
    const DataSource* source = m_model->dataSource();
    const int recNo = m_model->recNoOfRow(row);
    if (!source || !source->dataSet() || recNo <= 0)
        return {};
    return source->dataSet()->bookmarkAt(recNo);
}

QList<Bookmark> DBGrid::selectedRows() const
{
    const ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    QList<Bookmark> rows;
    for (const Bookmark& bookmark : m_selected) {
        if (ds && ds->bookmarkValid(bookmark))
            rows.append(bookmark);
    }
    return rows;
}

void DBGrid::setRowsSelected(const QList<Bookmark>& rows)
{
    if (!m_selected.isEmpty() || !rows.isEmpty())
        forgetKeptRows();
    m_selected.clear();
    m_selectedSet.clear();
    for (const Bookmark& bookmark : rows) {
        if (bookmark.isValid() && !m_selectedSet.contains(bookmark.row)) {
            m_selected.append(bookmark);
            m_selectedSet.insert(bookmark.row);
        }
    }
    viewport()->update();
}

bool DBGrid::currentRowSelected() const
{
    const Bookmark bookmark = rowBookmark(m_model->currentRow());
    return bookmark.isValid() && m_selectedSet.contains(bookmark.row);
}

void DBGrid::setCurrentRowSelected(bool selected)
{
    if (selected != currentRowSelected())
        toggleRow(m_model->currentRow());
}

void DBGrid::clearSelectedRows()
{
    setRowsSelected({});
}

void DBGrid::selectAllRows()
{
    QList<Bookmark> rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.append(rowBookmark(row));
    setRowsSelected(rows);
}

void DBGrid::selectOnly(int row)
{
    m_anchor = rowBookmark(row);
    setRowsSelected({m_anchor});
}

void DBGrid::toggleRow(int row)
{
    const Bookmark bookmark = rowBookmark(row);
    if (!bookmark.isValid())
        return;
    m_anchor = bookmark;
    QList<Bookmark> rows = m_selected;
    if (m_selectedSet.contains(bookmark.row))
        rows.removeAll(bookmark);
    else
        rows.append(bookmark);
    setRowsSelected(rows);
}

// The rows from the anchor to this one, in that order, after the rows
// already selected when keepOthers.
void DBGrid::selectFromAnchor(int row, bool keepOthers)
{
    const ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    const int anchorRecNo = ds ? ds->recNoOf(m_anchor) : 0;
    if (anchorRecNo == 0) {
        selectOnly(row);
        return;
    }
    // A record being inserted above the anchor pushes it one row down.
    const int anchorRow = m_model->recNoOfRow(anchorRecNo - 1) == anchorRecNo ? anchorRecNo - 1 : anchorRecNo;
    QList<Bookmark> rows = keepOthers ? m_selected : QList<Bookmark>();
    const int step = row >= anchorRow ? 1 : -1;
    for (int r = anchorRow;; r += step) {
        rows.append(rowBookmark(r));
        if (r == row)
            break;
    }
    setRowsSelected(rows);
}
