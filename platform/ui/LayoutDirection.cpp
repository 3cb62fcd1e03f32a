#include "platform/ui/LayoutDirection.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {
constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t PopDirectionalIsolate = 0x2069;

bool isRightToLeft(QChar c)
{
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// A word that starts or ends a left-to-right run.
bool leadsLeftToRight(QStringView word)
{
    return std::any_of(word.begin(), word.end(),
                       [](QChar c) { return c.direction() == QChar::DirL || c == u'/' || c == u'\\'; });
}

bool holdsRightToLeft(QStringView word)
{
    return std::any_of(word.begin(), word.end(), isRightToLeft);
}

void setTreeDirection(QWidget* widget, Qt::LayoutDirection direction)
{
    widget->setLayoutDirection(direction);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            setTreeDirection(child, direction);
    }
}
}

void switchLayoutDirection(QWidget* window, bool rightToLeft)
{
    setTreeDirection(window, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

namespace {
// A label's text stands on its window's leading side (its parent's
// direction, which a switch sets first): beside its caption in a
// right-to-left form too.
void alignOnLeadingSide(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label)
        return;
    const Qt::LayoutDirection windowDirection =
        widget->parentWidget() ? widget->parentWidget()->layoutDirection() : widget->layoutDirection();
    const Qt::Alignment side = windowDirection == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // Not absolute: the label reads left to right, so its own right is the
    // right, and a form's mirroring of fixed sides leaves it alone.
    label->setAlignment((label->alignment() & ~(Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) | side);
}

// Turns its widget back to left to right whenever a switch turns it, and
// keeps a label on the leading side of its parent, whose switches it
// follows too (a switch to left to right leaves the widget as it is).
class LeftToRightKeeper : public QObject {
public:
    static inline const QString Name = QStringLiteral("leftToRightKeeper");

    explicit LeftToRightKeeper(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(Name);
        widget->installEventFilter(this);
        if (qobject_cast<QLabel*>(widget) && widget->parentWidget())
            widget->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange) {
            alignOnLeadingSide(m_widget);
            if (m_widget->layoutDirection() != Qt::LeftToRight)
                m_widget->setLayoutDirection(Qt::LeftToRight);
        }
        return false;
    }

private:
    QWidget* m_widget;
};
}

void keepLeftToRight(QWidget* widget)
{
    alignOnLeadingSide(widget);
    widget->setLayoutDirection(Qt::LeftToRight);
    if (!widget->findChild<QObject*>(LeftToRightKeeper::Name, Qt::FindDirectChildrenOnly))
        new LeftToRightKeeper(widget);
}

namespace {
class LeftToRightColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->direction != Qt::RightToLeft)
            return;
        option->direction = Qt::LeftToRight;
        option->displayAlignment = (option->displayAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight | Qt::AlignAbsolute;
    }
};
}

void keepColumnLeftToRight(QAbstractItemView* view, int column)
{
    view->setItemDelegateForColumn(column, new LeftToRightColumn(view));
}

QString withoutMnemonics(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            result.append(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            result.append(QStringLiteral("&&"));
            ++i;
        }
    }
    return result;
}

namespace {
// A bracket of a run whose partner stands outside it stays outside too, so
// that the pair keeps enclosing the run: "(localhost" of "(localhost =
// 127.0.0.1)" is not taken from its ")", nor ")." of "(مثلا /srv/DEMO)."
// from its "(", with what follows it.
void trimUnpairedBrackets(const QString& text, qsizetype& start, qsizetype& end)
{
    static const QString Opening = QStringLiteral("([{");
    static const QString Closing = QStringLiteral(")]}");
    const auto holds = [&text](qsizetype from, qsizetype to, QChar c) {
        return QStringView(text).mid(from, to - from).contains(c);
    };
    while (start < end) {
        const qsizetype kind = Opening.indexOf(text[start]);
        if (kind < 0 || holds(start + 1, end, Closing[kind]))
            break;
        ++start;
    }
    for (qsizetype i = start; i < end; ++i) {
        const qsizetype kind = Closing.indexOf(text[i]);
        if (kind >= 0 && !holds(start, i, Opening[kind])) {
            end = i;
            break;
        }
    }
}
}

bool writtenInFigures(const QString& text)
{
    static const QString signs = QStringLiteral(" +-().,/#*:");
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!signs.contains(c))
            return false;
    }
    return digit;
}

namespace {
bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

qsizetype endOfLine(const QString& text, qsizetype from)
{
    while (from < text.size() && !endsLine(text[from]))
        ++from;
    return from;
}
}

QString isolateLeftToRightRuns(const QString& text)
{
    if (text.contains(QChar(LeftToRightIsolate)))
        return text;
    QString result;
    qsizetype runStart = -1;     // where the open run starts in text
    qsizetype runEnd = -1;       // where its last leading word ends
    qsizetype copied = 0;        // text before this is in result
    const auto closeRun = [&] {
        if (runStart < 0)
            return;
        trimUnpairedBrackets(text, runStart, runEnd);
        result += text.mid(copied, runStart - copied) + QChar(LeftToRightIsolate)
                  + text.mid(runStart, runEnd - runStart) + QChar(PopDirectionalIsolate);
        copied = runEnd;
        runStart = -1;
    };
    bool lineStart = true;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            if (endsLine(text[i])) {
                closeRun();     // a run ends with its line
                lineStart = true;
            }
            ++i;
            continue;
        }
        if (std::exchange(lineStart, false)) {
            const qsizetype lineEnd = endOfLine(text, i);
            const QStringView line = QStringView(text).mid(i, lineEnd - i).trimmed();
            if (!holdsRightToLeft(line) && leadsLeftToRight(line)) {
                // A line without right-to-left words reads left to right
                // whole, its figures too: "For Invoice: 160", not
                // "160 For Invoice:".
                runStart = i;
                runEnd = i + line.size();
                i = lineEnd;
                continue;
            }
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        if (holdsRightToLeft(word)) {
            closeRun();
        } else if (leadsLeftToRight(word)) {
            if (runStart < 0)
                runStart = i;
            runEnd = end;
        }
        i = end;
    }
    closeRun();
    return result + text.mid(copied);
}

QString isolatedLeftToRight(const QString& text)
{
    return QChar(LeftToRightIsolate) + text + QChar(PopDirectionalIsolate);
}
