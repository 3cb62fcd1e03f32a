#include "platform/ui/KeptHintLabel.h"

#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {
class KeptHintLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return hints().size; }
    QSize minimumSizeHint() const override { return hints().minimum; }

protected:
    // A label that takes the focus draws its text through a text document,
    // which lays the text out at the first paint after a change (the kept
    // sizes no longer do it before); the layout asks for the whole label to
    // be painted, from within the paint, and the window would paint it a
    // second time. A paint of the whole label draws that layout already.
    void paintEvent(QPaintEvent* event) override
    {
        QObject* document = textDocument();
        const bool whole = document && (QRegion(rect()) - event->region()).isEmpty();
        const QSignalBlocker quiet(whole ? document : nullptr);
        QLabel::paintEvent(event);
    }

private:
    QObject* textDocument() const
    {
        for (QObject* child : children()) {
            if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
                return child;
        }
        return nullptr;
    }

    // All that a one-line label's sizes follow besides its text.
    struct Key {
        QString text;
        QFont font;
        QMargins contents;
        int margin;
        int indent;
        int alignment;
        int format;
        int policy;
        const QStyle* style;
        int dpi;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.margin, key.indent, key.alignment);
        }
    };
    struct Hints {
        QSize size;
        QSize minimum;
    };

    Hints hints() const
    {
        if (wordWrap() || hasScaledContents() || !pixmap().isNull())
            return {QLabel::sizeHint(), QLabel::minimumSizeHint()};
        ensurePolished();
        const Key key{text(), font(), contentsMargins(), margin(), indent(), int(alignment()), int(textFormat()),
                      int(sizePolicy().horizontalPolicy()) << 8 | int(sizePolicy().verticalPolicy()), style(), logicalDpiY()};
        if (const auto found = m_kept.constFind(key); found != m_kept.cend())
            return *found;
        // A few texts come back; a label given ever new ones starts over.
        if (m_kept.size() >= 16)
            m_kept.clear();
        return m_kept.insert(key, {QLabel::sizeHint(), QLabel::minimumSizeHint()}).value();
    }

    mutable QHash<Key, Hints> m_kept;
};
}

QLabel* newKeptHintLabel(const QString& text, QWidget* parent)
{
    return new KeptHintLabel(text, parent);
}
