/*
 * Reads an XML report definition into a ReportProjectDef by recursive descent over one
 * QXmlStreamReader. Each read method for an element is entered on its start tag, takes the
 * attributes first and leaves the reader on the matching end tag, which is what lets the caller's
 * loop go on. A failed check raises AppError with file name and line, so a caller gets a whole
 * project or none. Malformed XML merely ends the loops and is tested for at the end of read.
 */
#include "platform/report/ReportDefinition.h"

#include "platform/core/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

// The pointer leads into the reports list and holds only as long as that list is unchanged. In a
// project that was parsed here the first match is the only one, because read refuses names that
// differ in letter case alone.
const ReportDef* ReportProjectDef::find(const QString& name) const
{
    for (const ReportDef& report : reports)
        if (report.name.compare(name, Qt::CaseInsensitive) == 0)
            return &report;
    return nullptr;
}

namespace {

// One object reads one text once: the stream reader only runs forward.
class DefinitionReader {
public:
    DefinitionReader(const QByteArray& text, const QString& fileName) : m_xml(text), m_fileName(fileName) {}

    ReportProjectDef read()
    {
        ReportProjectDef project;
        project.fileName = m_fileName;
        // absolutePath resolves a relative name against the current directory now, so the folder
        // stays right if that directory changes later.
        project.folder = QFileInfo(m_fileName).absolutePath();
        // An empty text, or one broken before its first element, makes readNextStartElement return
        // false and gets this message too.
        if (!m_xml.readNextStartElement() || m_xml.name() != u"project")
            fail(QStringLiteral("the file is not a report definition (no <project>)"));
        checkAttributes({"family", "language", "direction"});
        project.family = text("family");
        project.language = text("language");
        const bool rightToLeft = direction(false);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"report")
                unknownElement();
            project.reports.append(readReport(rightToLeft));
            const ReportDef& report = project.reports.last();
            // The new report is already in the list, so the loop stops one short of the end to
            // avoid comparing it with itself: with two reports only index 0 is tested.
            for (int i = 0; i + 1 < project.reports.size(); ++i)
                if (project.reports[i].name.compare(report.name, Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("a second report named \"%1\"").arg(report.name));
        }
        // The loops end on an XML error just as they do on an end tag, so a broken file arrives
        // here with a partly filled project; this test keeps it from being returned.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return project;
    }

private:
    // The line is where the reader stands at the call, so a check made after an element's content
    // names its end rather than its start.
    [[noreturn]] void fail(const QString& what) const
    {
        throw AppError(QStringLiteral("%1, line %2: %3").arg(m_fileName).arg(m_xml.lineNumber()).arg(what));
    }
    [[noreturn]] void unknownElement() const { fail(QStringLiteral("unknown element <%1>").arg(m_xml.name())); }

    // Must run while the reader is on the start tag: attributes() is gone once it reads on. The
    // same holds for the helpers below that read attributes.
    void checkAttributes(std::initializer_list<const char*> allowed) const
    {
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            bool known = false;
            for (const char* name : allowed)
                known = known || attribute.name() == QLatin1StringView(name);
            if (!known)
                fail(QStringLiteral("unknown attribute %1 of <%2>").arg(attribute.name(), m_xml.name()));
        }
    }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1StringView(name)); }
    QString text(const char* name) const { return m_xml.attributes().value(QLatin1StringView(name)).toString(); }
    // A value of blanks counts as missing, and the outer blanks are cut from the result, which
    // text does not do.
    QString required(const char* name) const
    {
        const QString value = text(name).trimmed();
        if (value.isEmpty())
            fail(QStringLiteral("<%1> needs %2").arg(m_xml.name()).arg(QLatin1StringView(name)));
        return value;
    }
    double number(const char* name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        if (!ok || value < -100 || value > 100)
            fail(QStringLiteral("%1=\"%2\" is no length in inches").arg(QLatin1StringView(name), text(name)));
        return value;
    }
    // The empty optional keeps a left-out attribute apart from "false". Bold, italic and underline
    // pass that difference on to the item; wrap and newPage turn it into false.
    std::optional<bool> flag(const char* name) const
    {
        if (!has(name))
            return std::nullopt;
        const QString value = text(name);
        if (value != u"true" && value != u"false")
            fail(QStringLiteral("%1 is true or false").arg(QLatin1StringView(name)));
        return value == u"true";
    }
    // read passes false for the project, and readReport passes the project's answer: under a
    // project with rtl, a report without the attribute is right to left and one with ltr is not.
    bool direction(bool fallback) const
    {
        if (!has("direction"))
            return fallback;
        const QString value = text("direction");
        if (value != u"rtl" && value != u"ltr")
            fail(QStringLiteral("direction is rtl or ltr"));
        return value == u"rtl";
    }

    ReportDef readReport(bool rightToLeft)
    {
        checkAttributes({"name", "description", "direction"});
        ReportDef report;
        report.name = required("name");
        report.description = text("description");
        report.rightToLeft = direction(rightToLeft);
        // The elements may come in any order. A repeated band replaces the one before, but a
        // second data element fails the test of report.data and ends in unknownElement.
        while (m_xml.readNextStartElement()) {
            // A view into the reader, good only until it reads on; the chain below compares it
            // before a branch moves the reader.
            const auto name = m_xml.name();
            if (name == u"page")
                readPage(report);
            else if (name == u"font") {
                checkAttributes({"family", "size"});
                report.fontFamily = required("family");
                report.fontSize = number("size", report.fontSize);
                // Moves to the font's end tag. Without it the loop would take that end tag for the
                // end of the report and stop early.
                m_xml.skipCurrentElement();
            } else if (name == u"title")
                report.title = readBand();
            else if (name == u"pageHeader")
                report.pageHeader = readBand();
            else if (name == u"pageFooter")
                report.pageFooter = readBand();
            else if (name == u"summary")
                report.summary = readBand();
            else if (name == u"data" && !report.data)
                report.data = readData();
            else
                unknownElement();
        }
        return report;
    }

    void readPage(ReportDef& report)
    {
        checkAttributes({"size", "orientation", "margins"});
        const QString size = has("size") ? text("size") : QStringLiteral("A4");
        if (size == u"A4")
            report.pageSize = QSizeF(8.27, 11.69);
        else if (size == u"Letter")
            report.pageSize = QSizeF(8.5, 11);
        else if (size == u"Legal")
            report.pageSize = QSizeF(8.5, 14);
        else {
            // "6x4" gives two parts and a page 6 wide and 4 high. With any other number of parts
            // both flags stay false, and isEmpty refuses a zero or negative side. Names are
            // matched by letter case, so "a4" ends here and fails.
            const QStringList parts = size.split(u'x');
            bool okWidth = false, okHeight = false;
            if (parts.size() == 2)
                report.pageSize = QSizeF(parts[0].toDouble(&okWidth), parts[1].toDouble(&okHeight));
            if (!okWidth || !okHeight || report.pageSize.isEmpty())
                fail(QStringLiteral("page size is A4, Letter, Legal or WIDTHxHEIGHT in inches"));
        }
        const QString orientation = text("orientation");
        // The sides are swapped whatever they are: A4 becomes 11.69 by 8.27, but "11x8.5" becomes
        // 8.5 by 11. A size of one's own is therefore written as for portrait when landscape is
        // set.
        if (orientation == u"landscape")
            report.pageSize.transpose();
        else if (!orientation.isEmpty() && orientation != u"portrait")
            fail(QStringLiteral("orientation is portrait or landscape"));
        if (has("margins")) {
            const QStringList parts = text("margins").split(u' ', Qt::SkipEmptyParts);
            QList<double> values;
            for (const QString& part : parts) {
                bool ok = false;
                values.append(part.toDouble(&ok));
                if (!ok)
                    values.clear();
            }
            if (values.size() != 4)
                fail(QStringLiteral("margins are four lengths: left top right bottom"));
            // QMarginsF takes its values in the attribute's order: left, top, right, bottom.
            report.margins = QMarginsF(values[0], values[1], values[2], values[3]);
        }
        m_xml.skipCurrentElement();
    }

    // Calls itself for a data element inside another, so nested data become children to any depth,
    // and groups keep the order of the file. Whether a connection of that name exists is not
    // tested here.
    ReportDataDef readData()
    {
        checkAttributes({"connection"});
        ReportDataDef data;
        // Taken before the children are read, so that it names this element and not a later one.
        data.line = int(m_xml.lineNumber());
        data.connection = required("connection");
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"header")
                data.header = readBand();
            else if (name == u"detail")
                data.detail = readBand();
            else if (name == u"footer")
                data.footer = readBand();
            else if (name == u"group")
                data.groups.append(readGroup());
            else if (name == u"data")
                data.children.append(readData());
            else
                unknownElement();
        }
        return data;
    }

    ReportGroupDef readGroup()
    {
        checkAttributes({"field", "newPage"});
        ReportGroupDef group;
        group.fields = required("field");
        group.newPage = flag("newPage").value_or(false);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"header")
                group.header = readBand();
            else if (m_xml.name() == u"footer")
                group.footer = readBand();
            else
                unknownElement();
        }
        return group;
    }

    ReportBandDef readBand()
    {
        checkAttributes({"height"});
        ReportBandDef band;
        // Tells a band that stands in the file, even an empty one of height 0, from one that was
        // left out.
        band.present = true;
        band.height = number("height", 0);
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"text")
                band.items.append(readText());
            else if (name == u"line")
                band.items.append(readLine());
            else if (name == u"box")
                band.items.append(readBox());
            else if (name == u"image")
                band.items.append(readImage());
            else
                unknownElement();
        }
        return band;
    }

    // Reads the attributes that text, box and image share, so it must be called before the reader
    // leaves the start tag. A line has two end points instead and fills its item itself.
    ReportItemDef startItem(ReportItemDef::Kind kind)
    {
        ReportItemDef item;
        item.kind = kind;
        item.line = int(m_xml.lineNumber());
        item.x = number("x", 0);
        item.y = number("y", 0);
        item.width = number("width", 0);
        item.height = number("height", 0);
        return item;
    }

    ReportItemDef readText()
    {
        checkAttributes({"x", "y", "width", "height", "align", "wrap", "font", "size", "bold", "italic",
                         "underline", "format", "function", "argument", "field", "param", "expression",
                         "aggregate", "scope"});
        ReportItemDef item = startItem(ReportItemDef::Kind::Text);
        const QString align = text("align");
        if (align == u"right")
            item.justify = ReportJustify::Right;
        else if (align == u"center")
            item.justify = ReportJustify::Center;
        else if (!align.isEmpty() && align != u"left")
            fail(QStringLiteral("align is left, right or center"));
        item.wrap = flag("wrap").value_or(false);
        item.fontFamily = text("font");
        item.fontSize = number("size", 0);
        item.bold = flag("bold");
        item.italic = flag("italic");
        item.underline = flag("underline");
        item.format = text("format");
        item.function = text("function");
        item.argument = text("argument");
        const QString scope = text("scope");
        if (!scope.isEmpty() && scope != u"report")
            fail(QStringLiteral("scope is report or left out"));
        item.reportScope = !scope.isEmpty();
        // Counts the places a value was given in: the four attributes and the element's own text.
        // None at all is accepted and leaves the value empty; a field together with a literal
        // makes 2 and is refused below.
        int sources = 0;
        const std::pair<const char*, ReportValueKind> kinds[] = {{"field", ReportValueKind::Field},
                                                                 {"param", ReportValueKind::Param},
                                                                 {"expression", ReportValueKind::Expression},
                                                                 {"aggregate", ReportValueKind::Aggregate}};
        for (const auto& [name, kind] : kinds) {
            if (has(name)) {
                ++sources;
                item.valueKind = kind;
                item.value = required(name);
            }
        }
        // Comes after all attributes because it moves the reader to the end tag. The text is not
        // trimmed, so even a blank or line break between the tags counts as a literal and clashes
        // with a field or param.
        const QString literal = m_xml.readElementText();
        if (!literal.isEmpty()) {
            ++sources;
            // valueKind is not touched, so a literal goes by the item's default kind.
            item.value = literal;
        }
        if (sources > 1)
            fail(QStringLiteral("a text has one value: a literal, field, param, expression or aggregate"));
        return item;
    }

    ReportItemDef readLine()
    {
        checkAttributes({"x1", "y1", "x2", "y2", "width"});
        ReportItemDef item;
        item.kind = ReportItemDef::Kind::Line;
        item.line = int(m_xml.lineNumber());
        item.x = number("x1", 0);
        item.y = number("y1", 0);
        item.x2 = number("x2", 0);
        item.y2 = number("y2", 0);
        // Here width is the thickness of the stroke; a box names its thickness "line" and uses
        // width for its extent.
        item.lineWidth = number("width", 0.01);
        m_xml.skipCurrentElement();
        return item;
    }

    ReportItemDef readBox()
    {
        checkAttributes({"x", "y", "width", "height", "line", "fill"});
        ReportItemDef item = startItem(ReportItemDef::Kind::Box);
        item.lineWidth = number("line", 0.01);
        if (has("fill")) {
            // QColor::fromString takes colour names such as "red" as well as the # form.
            item.fill = QColor::fromString(text("fill"));
            if (!item.fill.isValid())
                fail(QStringLiteral("fill is a colour such as #e0e0e0"));
        }
        m_xml.skipCurrentElement();
        return item;
    }

    ReportItemDef readImage()
    {
        checkAttributes({"x", "y", "width", "height", "file", "param", "field"});
        ReportItemDef item = startItem(ReportItemDef::Kind::Image);
        item.file = text("file");
        item.param = text("param");
        item.field = text("field");
        // Each test adds 0 or 1, and the sum must be exactly 1: unlike a text, an image without a
        // source is refused, and an attribute given as empty counts as left out.
        if (int(!item.file.isEmpty()) + int(!item.param.isEmpty()) + int(!item.field.isEmpty()) != 1)
            fail(QStringLiteral("an image has one of file, param or field"));
        m_xml.skipCurrentElement();
        return item;
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
};

}

namespace ReportDefinition {

// Does not open fileName, which serves only the error messages and the project's name and folder,
// so a definition held in memory can be parsed under any name.
ReportProjectDef parse(const QByteArray& text, const QString& fileName)
{
    return DefinitionReader(text, fileName).read();
}

// A file that cannot be opened raises AppError with the system's reason, the same type the parsing
// errors have, so callers need to catch only one kind.
ReportProjectDef load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return parse(file.readAll(), fileName);
}

}
