#pragma once

#include "platform/report/ReportCanvas.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <optional>

// A report definition file: the named reports of one family in one
// language, as XML text (one element a line, so that changes diff well).
// The file format, element by element:
//
//   <project family="SAMPLES" language="English" direction="ltr">
//     <report name="Grouped List" description="..." direction="rtl">
//       <page size="A4|Letter|Legal|8.5x11" orientation="portrait|landscape"
//             margins="left top right bottom"/>          (inches; default 0.5 each)
//       <font family="DejaVu Sans" size="9"/>             (the report's font)
//       <title>, <pageHeader>, <pageFooter>, <summary>    bands
//       <data connection="rdcName">                       rows of a data connection
//         <header/> <group field="F1;F2" newPage="true"> <header/> <footer/> </group>
//         <detail/> <data connection="..."> ... </data>   (nested: per row)
//         <footer/>
//       </data>
//     </report>
//   </project>
//
// A band (height="0.3", inches; a wrapped text makes it grow) holds items,
// positioned in inches from the band's top and from the printable area's
// left edge (its right edge in a right-to-left report, where texts also run
// right to left):
//   <text x y width height align="left|right|center" wrap="true" font=""
//         size="" bold="" italic="" underline="" format="#,##0.00"
//         function="Name" argument="...">literal</text>
//     with one value source: the literal ({page}, {pages}, {date} and {time}
//     are replaced), field="NAME" (the band's rows; "rdcOther.NAME" the
//     current row of another connection), param="Name", expression="A * B"
//     (dataset filter grammar over the band's rows), aggregate="Sum(AMOUNT)"
//     or "Count(*)" (over the group in a group footer, the data's rows in a
//     data footer, all rows of the first data in other bands; scope="report"
//     makes it a running total over all rows).
//   <line x1 y1 x2 y2 width/>, <box x y width height line="0.01" fill="#rrggbb"/>,
//   <image x y width height file="logo.png" | param="pHeaderBitMap" | field="PHOTO"/>
//     (a file path relative to the definition's folder).
// Right-to-left layouts mirror x: an ARB_ file is the ENG_ file with its
// texts in Arabic and direction="rtl".

enum class ReportValueKind { Literal, Field, Param, Expression, Aggregate };

struct ReportItemDef {
    enum class Kind { Text, Line, Box, Image } kind = Kind::Text;
    int line = 0; // line in the file, for messages
    double x = 0, y = 0, width = 0, height = 0;
    double x2 = 0, y2 = 0; // lines
    double lineWidth = 0.01;
    QColor fill;
    // Texts.
    ReportValueKind valueKind = ReportValueKind::Literal;
    QString value; // the literal, field, param, expression or aggregate text
    bool reportScope = false;
    QString format;
    QString function;
    QString argument;
    ReportJustify justify = ReportJustify::Left;
    bool wrap = false;
    QString fontFamily;
    double fontSize = 0;
    std::optional<bool> bold, italic, underline;
    // Images: one of these.
    QString file, param, field;
};

struct ReportBandDef {
    bool present = false;
    double height = 0;
    QList<ReportItemDef> items;
};

struct ReportGroupDef {
    QString fields; // ";"-separated
    bool newPage = false;
    ReportBandDef header, footer;
};

struct ReportDataDef {
    QString connection;
    int line = 0;
    ReportBandDef header, detail, footer;
    QList<ReportGroupDef> groups;
    QList<ReportDataDef> children;
};

struct ReportDef {
    QString name;
    QString description;
    QSizeF pageSize{8.27, 11.69};
    QMarginsF margins{0.5, 0.5, 0.5, 0.5};
    bool rightToLeft = false;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;
    ReportBandDef title, pageHeader, pageFooter, summary;
    std::optional<ReportDataDef> data;
};

struct ReportProjectDef {
    QString fileName;
    QString folder; // where relative image files are found
    QString family;
    QString language;
    QList<ReportDef> reports;
    // The report whose name matches, letter case ignored; null when none.
    const ReportDef* find(const QString& name) const;
};

namespace ReportDefinition {
// The extension of definition files.
inline constexpr char Extension[] = ".orpt";
// Reads a definition file. A file that cannot be read, or any fault of the
// format (unknown element or attribute, bad number, two value sources, a
// report without a name, two reports of one name) raises AppError naming the
// file and line.
ReportProjectDef load(const QString& fileName);
ReportProjectDef parse(const QByteArray& text, const QString& fileName);
}
