#include "platform/ui/LayoutDirection.h"

#include <QEvent>
#include <QString>
#include <QWidget>
#include <algorithm>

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
// Turns its widget back to left to right whenever a switch turns it.
class LeftToRightKeeper : public QObject {
public:
    explicit LeftToRightKeeper(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutDirectionChange && widget->layoutDirection() != Qt::LeftToRight)
            widget->setLayoutDirection(Qt::LeftToRight);
        return false;
    }
};
}

void keepLeftToRight(QWidget* widget)
{
    widget->setLayoutDirection(Qt::LeftToRight);
    new LeftToRightKeeper(widget);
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
        result += text.mid(copied, runStart - copied) + QChar(LeftToRightIsolate)
                  + text.mid(runStart, runEnd - runStart) + QChar(PopDirectionalIsolate);
        copied = runEnd;
        runStart = -1;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            if (text[i] == u'\n' || text[i] == u'\r' || text[i] == QChar::ParagraphSeparator)
                closeRun();     // a run ends with its line
            ++i;
            continue;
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
