/*
 * Lays a report definition out over its data: it reads rows from data connections, turns band
 * items into texts, lines, boxes and pictures on pages, and records the texts as table rows.
 * generate runs one Generator, whose run method prints the opening bands, walks the data loops and
 * ends with the summary and the page counts. Flowing bands go through printBand, which works out
 * the texts, measures the band, breaks the page when needed, draws and then moves m_y down. A
 * loop's aggregates are collected before its bands print, grow row by row and are reset after
 * their group's footer.
 */
#include "platform/report/ReportLayout.h"

#include "platform/core/AppError.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace ReportLayout {

namespace {

// A function-local static is built on first use, so functions can be registered even while other
// statics are being initialised.
QHash<QString, TextFunction>& textFunctions()
{
    static QHash<QString, TextFunction> functions;
    return functions;
}

// Reads whatever row the dataset stands on at the time of the call, so one instance serves a whole
// walk over the rows. It must not outlive the dataset.
class RowOf : public ExpressionRow {
public:
    explicit RowOf(ClientDataSet& dataSet) : m_dataSet(dataSet) {}
    QVariant fieldValue(int index) const override { return m_dataSet.field(index).value(); }

private:
    ClientDataSet& m_dataSet;
};

// Binds a name to the field index that RowOf later reads by. An unknown name, or a field with a
// negative index, gives a default ExpressionField. The resolver holds the dataset by reference.
ExpressionFieldResolver resolverOf(ClientDataSet& dataSet)
{
    return [&dataSet](const QString& name) {
        const Field* field = dataSet.findField(name);
        if (!field || field->index() < 0)
            return ExpressionField{};
        return ExpressionField{field->index(), FieldValue::valueType(field->dataType())};
    };
}

// The platform's own value types get their metatype ids at run time, so they cannot be case labels
// and are compared first. Anything not listed, an invalid value included, counts as a string.
FieldType typeOfValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return FieldType::Money;
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return FieldType::DateTime;
    if (value.metaType() == QMetaType::fromType<TimeOfDay>())
        return FieldType::Time;
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldType::LargeInt;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

// An aggregate of a band item over the rows of one data loop.
struct AggregateSlot {
    AggregateExpression expression;
    int resetGroup = -1; // the group whose footer ends it; -1 a whole loop; -2 never
};

// An item's text as printed, and the number behind a figure.
struct ItemValue {
    QString text;
    std::optional<double> number;
};

// One pass over a report.
class Generator {
public:
    // The references are kept, not copied, so the arguments must live until run returns. prepare
    // is called as an argument of the canvas, so the document has its page size before the canvas
    // is built on it.
    Generator(const ReportProjectDef& project, const ReportDef& report, const ParamReader& params,
              ReportDocument& document, const std::function<void(int)>& pageStarted)
        : m_project(project), m_report(report), m_params(params), m_document(document),
          m_pageStarted(pageStarted), m_canvas(prepare(document, report), report.margins.left(),
                                               report.margins.top(), report.margins.right(),
                                               report.margins.bottom())
    {
        m_canvas.setRightToLeft(report.rightToLeft);
        // Positions count from the right edge in a right-to-left report, so there the right margin
        // is the starting offset.
        m_areaStart = report.rightToLeft ? report.margins.right() : report.margins.left();
        m_areaWidth = report.pageSize.width() - report.margins.left() - report.margins.right();
        // The page footer's room is kept free on every page: a height of 11.69 with a bottom
        // margin of 0.5 and a footer of 0.3 leaves the body down to 10.89.
        m_bodyBottom = report.pageSize.height() - report.margins.bottom()
            - (report.pageFooter.present ? report.pageFooter.height : 0);
    }

    void run()
    {
        startPage(true);
        if (m_report.data)
            runLoop(*m_report.data, 0);
        printBand(m_report.summary, m_top);
        // The last footer must be drawn before the counts are filled in, as it may hold {pages}
        // itself.
        finishPage();
        fillPageCounts();
    }

private:
    static ReportDocument& prepare(ReportDocument& document, const ReportDef& report)
    {
        document.pageSize = report.pageSize;
        document.title = report.name;
        document.rightToLeft = report.rightToLeft;
        return document;
    }

    [[noreturn]] void fail(int line, const QString& what) const
    {
        throw AppError(QStringLiteral("Report \"%1\" (%2, line %3): %4")
                           .arg(m_report.name, m_project.fileName)
                           .arg(line)
                           .arg(what));
    }

    // Pages.
    void startPage(bool first)
    {
        if (!first)
            m_canvas.newPage();
        // Calling an empty std::function throws, so the callback is optional only through this
        // test.
        if (m_pageStarted)
            m_pageStarted(m_canvas.pageNumber());
        m_y = m_report.margins.top();
        if (first)
            printBand(m_report.title, m_top);
        // Only the first page's header goes into the table; later ones would repeat it between the
        // rows.
        printBand(m_report.pageHeader, m_top, first);
        // While m_y still equals this, nothing has been printed below the page header; printBand
        // and printGroupHeaders rely on it to avoid needless page breaks.
        m_pageBodyTop = m_y;
    }

    void finishPage()
    {
        const ReportBandDef& footer = m_report.pageFooter;
        if (footer.present) {
            // Drawn directly and not by printBand, whose test for room could start another page.
            // Moving m_y is harmless in a page break, because startPage sets it again.
            m_y = m_bodyBottom;
            drawBand(footer, m_top, footer.height, textsOf(valuesOf(footer, m_top)));
        }
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    // Puts the final count into the texts noted by drawText: with 12 pages, "3 of {pages}" becomes
    // "3 of 12". The noted items must be texts, and their places in the page must not have shifted
    // since.
    void fillPageCounts()
    {
        const QString count = QString::number(m_document.pageCount());
        for (const auto& [page, index] : m_pageCountItems) {
            auto& text = std::get<ReportText>(m_document.pages[page].items[index]);
            text.text.replace(QStringLiteral("{pages}"), count);
        }
    }

    // Bands.
    // A band on the page; recorded: also as lines of the document's table.
    void printBand(const ReportBandDef& band, ClientDataSet* rows, bool recorded = true)
    {
        if (!band.present)
            return;
        // Worked out once, before a possible page break, and used for measuring, drawing and
        // recording alike.
        const QList<ItemValue> values = valuesOf(band, rows);
        const QStringList texts = textsOf(values);
        double height = band.height;
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItemDef& item = band.items[i];
            if (item.kind == ReportItemDef::Kind::Text && item.wrap) {
                // wrappedHeight measures in the canvas's current font, so the item's font must be
                // set first. In a band of 0.3, a wrapped text at y 0.05 that needs 0.6 makes the
                // band 0.65 high.
                m_canvas.setFont(fontOf(item));
                height = qMax(height, item.y + m_canvas.wrappedHeight(texts[i], widthOf(item)));
            }
        }
        // With the body ending at 10.89, a band of 0.3 at 10.7 would reach 11.0 and moves to a new
        // page. The second test lets a band taller than the body print at the top and overrun,
        // where otherwise it would find no page that fits.
        if (m_y + height > m_bodyBottom && m_y > m_pageBodyTop)
            newPage();
        drawBand(band, rows, height, texts);
        m_y += height;
        if (recorded)
            record(band, values);
    }

    // The band's texts as lines of cells, one line for each height its
    // texts stand at, each line in reading order.
    void record(const ReportBandDef& band, const QList<ItemValue>& values)
    {
        // The whole-number key puts texts at 0.1 and 0.104 on one line (both 10) and one at 0.11
        // on the next (11); the ordered map then yields the lines from top to bottom.
        std::map<qint64, ReportRow> lines; // by the texts' height, hundredths of an inch
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItemDef& item = band.items[i];
            if (item.kind != ReportItemDef::Kind::Text || values[i].text.isEmpty())
                continue;
            ReportCell cell{item.x, values[i].text, values[i].number, item.format, item.bold.value_or(false)};
            ReportRow& line = lines[qRound64(item.y * 100)];
            // Goes before the first cell further along, so cells are sorted by x and those with
            // equal x keep the definition's order.
            const auto at = std::find_if(line.begin(), line.end(), [&](const ReportCell& other) { return other.x > cell.x; });
            line.insert(at, cell);
        }
        for (auto& [height, line] : lines)
            m_document.rows.append(std::move(line));
    }

    // An item without a width reaches to the end of the printable area: at x 2 in an area of 7.27
    // it is 5.27 wide.
    double widthOf(const ReportItemDef& item) const
    {
        return item.width > 0 ? item.width : m_areaWidth - item.x;
    }

    // Draws at m_y without moving it; the caller has made sure of the room. texts has one entry
    // for each item of the band, empty for those that are not texts.
    void drawBand(const ReportBandDef& band, ClientDataSet* rows, double height, const QStringList& texts)
    {
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItemDef& item = band.items[i];
            const double left = m_areaStart + item.x;
            const double top = m_y + item.y;
            switch (item.kind) {
            case ReportItemDef::Kind::Text:
                drawText(item, texts[i], left, top, height);
                break;
            case ReportItemDef::Kind::Line:
                // x2 and y2 are positions in the band, not lengths, so they get the same offsets
                // as the start.
                m_canvas.drawLine(left, top, m_areaStart + item.x2, m_y + item.y2, item.lineWidth);
                break;
            case ReportItemDef::Kind::Box:
                m_canvas.drawBox(left, top, widthOf(item), item.height, item.lineWidth, item.fill);
                break;
            case ReportItemDef::Kind::Image:
                m_canvas.drawPicture(left, top, widthOf(item), item.height, imageOf(item, rows));
                break;
            }
        }
    }

    void drawText(const ReportItemDef& item, QString text, double left, double top, double bandHeight)
    {
        // Only literals are searched, so braces in data are printed as they are. The page number
        // is filled in here, after any page break, because literal runs before it. Replacing
        // {page} leaves {pages} alone, as the closing brace does not match.
        if (item.valueKind == ReportValueKind::Literal && text.contains(u'{')) {
            text.replace(QStringLiteral("{page}"), QString::number(m_canvas.pageNumber()));
            // Notes the place the text is about to take: the number of items now on the page is
            // the index of the next one.
            if (text.contains(QStringLiteral("{pages}")))
                m_pageCountItems.emplace_back(m_document.pageCount() - 1,
                                              int(m_document.pages.last().items.size()));
        }
        m_canvas.setFont(fontOf(item));
        // A wrapped text without its own height gets the rest of the grown band; a single line
        // gets the line height of the font just set.
        const double height = item.height > 0 ? item.height
                              : item.wrap     ? bandHeight - item.y
                                              : m_canvas.lineHeight();
        m_canvas.drawTextRect(QRectF(left, top, widthOf(item), height), text, item.justify, item.wrap);
        if (text.isEmpty() && !m_pageCountItems.empty()
            && m_pageCountItems.back().second == int(m_document.pages.last().items.size()))
            m_pageCountItems.pop_back();
    }

    // Cached under the item's address, which stays the same while the definition is not changed
    // during the run. Size and family fall back to the report's.
    const QFont& fontOf(const ReportItemDef& item)
    {
        auto found = m_fonts.find(&item);
        if (found != m_fonts.end())
            return found->second;
        QFont font(item.fontFamily.isEmpty() ? m_report.fontFamily : item.fontFamily);
        font.setPointSizeF(item.fontSize > 0 ? item.fontSize : m_report.fontSize);
        font.setBold(item.bold.value_or(false));
        font.setItalic(item.italic.value_or(false));
        font.setUnderline(item.underline.value_or(false));
        return m_fonts.emplace(&item, font).first->second;
    }

    QImage imageOf(const ReportItemDef& item, ClientDataSet* rows)
    {
        // A picture from a field may differ on each row, so it is not cached. Bytes that cannot be
        // decoded give an empty image, whereas an unreadable file stops the report.
        if (!item.field.isEmpty()) {
            const Field* field = fieldOf(item, item.field, rows);
            return field ? QImage::fromData(field->asBytes()) : QImage();
        }
        QString path = item.file.isEmpty() ? m_params(item.param) : item.file;
        if (path.isEmpty())
            return {};
        if (QFileInfo(path).isRelative())
            path = m_project.folder + u'/' + path;
        // The key is the path after the folder has been added, so a logo in a page header is
        // loaded from disk once for the run.
        auto cached = m_images.find(path);
        if (cached == m_images.end()) {
            QImage image(path);
            if (image.isNull())
                fail(item.line, QStringLiteral("the picture %1 cannot be read").arg(path));
            cached = m_images.insert(path, image);
        }
        return *cached;
    }

    // Values.
    QList<ItemValue> valuesOf(const ReportBandDef& band, ClientDataSet* rows)
    {
        QList<ItemValue> values;
        values.reserve(band.items.size());
        // Items that are not texts get an empty value, which keeps the list in step with
        // band.items.
        for (const ReportItemDef& item : band.items)
            values.append(item.kind == ReportItemDef::Kind::Text ? valueOf(item, rows) : ItemValue{});
        return values;
    }

    static QStringList textsOf(const QList<ItemValue>& values)
    {
        QStringList texts;
        texts.reserve(values.size());
        for (const ItemValue& value : values)
            texts.append(value.text);
        return texts;
    }

    // Only real number types count as figures. A string of digits such as "0012" gives no number,
    // so its leading zeros survive in the table.
    static std::optional<double> numberOf(const QVariant& value)
    {
        if (value.isNull())
            return std::nullopt;
        // The double nearest the decimal amount, as a spreadsheet reads it.
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>().toString(Money::Decimals).toDouble();
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return value.toDouble();
        default:
            return std::nullopt;
        }
    }

    // Finds the item's value by its kind, then passes it through a text function or a format. A
    // missing dataset or an aggregate that was not collected gives an empty text, not an error.
    ItemValue valueOf(const ReportItemDef& item, ClientDataSet* rows)
    {
        QVariant value;
        FieldType type = FieldType::String;
        switch (item.valueKind) {
        case ReportValueKind::Literal:
            return {literal(item), std::nullopt};
        case ReportValueKind::Param:
            value = m_params(item.value);
            break;
        case ReportValueKind::Field: {
            const Field* field = fieldOf(item, item.value, rows);
            if (!field)
                return {};
            // With neither function nor format the field's own display text is used; otherwise the
            // raw value is needed for them to work on.
            if (item.function.isEmpty() && item.format.isEmpty())
                return {field->displayText(), numberOf(field->value())};
            value = field->value();
            type = field->dataType();
            break;
        }
        case ReportValueKind::Expression:
            if (!rows)
                return {};
            value = expressionOf(item, *rows).evaluate(RowOf(*rows));
            type = typeOfValue(value);
            break;
        case ReportValueKind::Aggregate: {
            const auto slot = m_aggregates.find(&item);
            if (slot == m_aggregates.end())
                return {};
            value = slot->second.expression.result();
            type = typeOfValue(value);
            break;
        }
        }
        // A function's result is plain text, so no number goes with it, even when the value was a
        // figure.
        if (!item.function.isEmpty())
            return {functionOf(item)(value, item.argument), std::nullopt};
        return {FieldValue::format(value, type, item.format), numberOf(value)};
    }

    QString literal(const ReportItemDef& item) const
    {
        QString text = item.value;
        if (text.contains(u'{')) {
            // Date and time come from one reading of the clock, so a text showing both cannot mix
            // two days around midnight.
            const QDateTime now = QDateTime::currentDateTime();
            text.replace(QStringLiteral("{date}"), now.toString(QStringLiteral("dd-MM-yyyy")));
            text.replace(QStringLiteral("{time}"), now.toString(QStringLiteral("hh:mm")));
        }
        return text;
    }

    // The function is looked up when the item is printed, so an unknown name is reported only
    // then. Use the reference at once: a later registration may move the entry.
    const TextFunction& functionOf(const ReportItemDef& item) const
    {
        const auto found = textFunctions().constFind(item.function);
        if (found == textFunctions().constEnd())
            fail(item.line, QStringLiteral("no text function %1").arg(item.function));
        return *found;
    }

    // The field of the band's rows, or "connection.FIELD" of another
    // connection's current row; nullptr when the connection has no dataset.
    const Field* fieldOf(const ReportItemDef& item, const QString& name, ClientDataSet* rows) const
    {
        QString fieldName = name;
        const qsizetype dot = name.indexOf(u'.');
        // "rdcOther.NAME" splits at the first dot into the connection rdcOther and the field NAME,
        // and the band's own rows are no longer looked at.
        if (dot >= 0) {
            rows = connectionOf(item.line, name.left(dot)).dataSet();
            fieldName = name.mid(dot + 1);
        }
        if (!rows)
            return nullptr;
        const Field* field = rows->findField(fieldName);
        if (!field)
            fail(item.line, QStringLiteral("no field %1 in the rows it reads").arg(fieldName));
        return field;
    }

    ReportDataConnection& connectionOf(int line, const QString& name) const
    {
        ReportDataConnection* connection = ReportDataConnection::find(name);
        if (!connection)
            fail(line, QStringLiteral("no report data connection %1").arg(name));
        return *connection;
    }

    // A parsed expression refers to fields by their index in one dataset, so it is kept together
    // with that dataset and parsed again when the rows come from another.
    const Expression& expressionOf(const ReportItemDef& item, ClientDataSet& rows)
    {
        auto found = m_expressions.find(&item);
        if (found == m_expressions.end() || found->second.first != &rows) {
            try {
                m_expressions[&item] = {&rows, Expression::parse(item.value, resolverOf(rows))};
            } catch (const AppError& error) {
                fail(item.line, error.message());
            }
            found = m_expressions.find(&item);
        }
        return found->second.second;
    }

    // Data loops.
    void collectAggregates(const ReportBandDef& band, int resetGroup, ClientDataSet* rows,
                           std::vector<AggregateSlot*>& rowAggregates)
    {
        for (const ReportItemDef& item : band.items) {
            if (item.valueKind != ReportValueKind::Aggregate || !rows)
                continue;
            AggregateSlot slot;
            try {
                slot.expression = AggregateExpression::parse(item.value, resolverOf(*rows));
            } catch (const AppError& error) {
                fail(item.line, error.message());
            }
            // -2 equals neither a group's index nor -1, so walkRows leaves a report-wide total
            // running.
            slot.resetGroup = item.reportScope ? -2 : resetGroup;
            // A nested loop runs again for each row of its parent; emplace would keep the earlier
            // slot and its old total, so that is removed first.
            m_aggregates.erase(&item);
            // The address stays valid while other slots come and go, because std::map does not
            // move its elements.
            rowAggregates.push_back(&m_aggregates.emplace(&item, std::move(slot)).first->second);
        }
    }

    // Reads by record number, so the following row can be compared while the dataset stays on the
    // current one for the footers.
    QVariantList groupKey(ClientDataSet& rows, const QList<Field*>& fields, int recNo)
    {
        QVariantList key;
        for (const Field* field : fields)
            key.append(rows.valueAt(recNo, *field));
        return key;
    }

    // Prints one data connection's header, rows and footer, calling itself through walkRows for
    // nested data. The header and footer print even when there are no rows.
    void runLoop(const ReportDataDef& data, int depth)
    {
        ReportDataRead read(connectionOf(data.line, data.connection));
        ClientDataSet* rows = read.dataSet();
        // Page headers and footers read the outermost rows, even when a nested loop causes the
        // page break.
        if (depth == 0)
            m_top = rows;
        std::vector<AggregateSlot*> rowAggregates;
        // Must come before any band of the loop is printed, since valueOf finds an aggregate only
        // after it has been collected.
        for (int g = 0; g < data.groups.size(); ++g)
            collectAggregates(data.groups[g].footer, g, rows, rowAggregates);
        collectAggregates(data.footer, -1, rows, rowAggregates);
        if (depth == 0)
            for (const ReportBandDef* band : {&m_report.title, &m_report.pageHeader, &m_report.pageFooter,
                                              &m_report.summary})
                collectAggregates(*band, -2, rows, rowAggregates);
        printBand(data.header, rows);
        if (rows && !rows->isEmpty())
            walkRows(data, depth, *rows, rowAggregates);
        printBand(data.footer, rows);
    }

    // Groups are found by comparing neighbouring rows, so the rows must arrive sorted by the group
    // fields; a value that comes back later opens a new group. All group fields are looked up
    // before the first row, so a wrong name fails early.
    void walkRows(const ReportDataDef& data, int depth, ClientDataSet& rows, const std::vector<AggregateSlot*>& rowAggregates)
    {
        const int groupCount = int(data.groups.size());
        QList<QList<Field*>> groupFields;
        for (const ReportGroupDef& group : data.groups) {
            QList<Field*> fields;
            for (const QString& name : splitFieldNames(group.fields)) {
                Field* field = rows.findField(name);
                if (!field)
                    fail(data.line, QStringLiteral("no field %1 to group by").arg(name));
                fields.append(field);
            }
            groupFields.append(fields);
        }
        // A list read in packets is printed whole: every row is here before
        // the last row of a group is told by the row count.
        while (rows.fetchOnDemand() && rows.hasMoreRows())
            rows.getNextPacket();
        rows.first();
        printGroupHeaders(data, 0, rows);
        const RowOf row(rows);
        while (!rows.eof()) {
            // Added before the detail is printed, so that the footers after this row include it.
            // Amounts 10 and 20 in one group and 5 in the next give footers of 30 and 5, and 35
            // for the whole loop.
            for (AggregateSlot* slot : rowAggregates)
                slot->expression.accumulate(row);
            printBand(data.detail, &rows);
            // Runs while this row is still current, so nested bands can show its fields through
            // the connection's name.
            for (const ReportDataDef& child : data.children)
                runLoop(child, depth + 1);
            const int recNo = rows.recNo();
            const bool last = recNo >= rows.recordCount();
            // The last row ends every group; otherwise groupCount stands for no change.
            int changed = last ? 0 : groupCount;
            // The outermost difference decides, and it ends the inner groups too: when the region
            // changes but the next city has the same name, the city group still starts anew.
            for (int g = 0; !last && g < groupCount; ++g) {
                if (groupKey(rows, groupFields[g], recNo) != groupKey(rows, groupFields[g], recNo + 1)) {
                    changed = g;
                    break;
                }
            }
            // Footers close from the inside out while the dataset is still on the group's last
            // row, so their fields show the group that ends. With three groups and a change in
            // group 1, footer 2 prints first, then footer 1.
            for (int g = groupCount - 1; g >= changed; --g) {
                printBand(data.groups[g].footer, &rows);
                // Reset only after the footer has shown the total, and only for the group that
                // ended; outer totals go on.
                for (AggregateSlot* slot : rowAggregates)
                    if (slot->resetGroup == g)
                        slot->expression.reset();
            }
            rows.next();
            // The dataset now stands on the new group's first row, so the headers of the changed
            // group and those inside it show its values.
            if (!rows.eof() && changed < groupCount)
                printGroupHeaders(data, changed, rows);
        }
    }

    void printGroupHeaders(const ReportDataDef& data, int from, ClientDataSet& rows)
    {
        for (int g = from; g < data.groups.size(); ++g) {
            // At the top of a page body no break is made, which avoids an empty page before the
            // first group.
            if (data.groups[g].newPage && m_y > m_pageBodyTop)
                newPage();
            printBand(data.groups[g].header, &rows);
        }
    }

    const ReportProjectDef& m_project;
    const ReportDef& m_report;
    const ParamReader& m_params;
    ReportDocument& m_document;
    const std::function<void(int)>& m_pageStarted;
    ReportCanvas m_canvas;
    double m_areaStart = 0;
    double m_areaWidth = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
    double m_pageBodyTop = 0;
    // Null until the outermost loop starts, and still null when its connection has no dataset.
    ClientDataSet* m_top = nullptr;
    std::map<const ReportItemDef*, QFont> m_fonts;
    std::map<const ReportItemDef*, AggregateSlot> m_aggregates;
    std::map<const ReportItemDef*, std::pair<ClientDataSet*, Expression>> m_expressions;
    QHash<QString, QImage> m_images;
    // Page index and item index, both from 0, of the texts that wait for the page count.
    std::vector<std::pair<int, int>> m_pageCountItems;
};

}

// A second function under the same name replaces the first. Names are matched with letter case.
void registerTextFunction(const QString& name, TextFunction function)
{
    textFunctions().insert(name, std::move(function));
}

// The document is filled as the pages are drawn, so an AppError thrown halfway leaves it with the
// part made so far.
void generate(const ReportProjectDef& project, const ReportDef& report, const ParamReader& params,
              ReportDocument& document, const std::function<void(int)>& pageStarted)
{
    Generator(project, report, params, document, pageStarted).run();
}

}
