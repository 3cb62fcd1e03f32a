#include "platform/ui/KeptHintLabel.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>

namespace {
class KeptHintLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return hints().size; }
    QSize minimumSizeHint() const override { return hints().minimum; }

protected:
    // A label that covers all its pixels with its own background (the
    // workbook's title, with its style sheet) keeps the picture of each look
    // it drew: the title goes back and forth between a list's text and its
    // entry frame's, and each change lays its text out and draws it again.
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_drawing && keepable()) {
            const Look now = look();
            if (const auto found = m_pictures.constFind(now); found != m_pictures.cend()) {
                if (!found->isNull()) {
                    QPainter painter(this);
                    painter.drawImage(0, 0, *found);
                    return;
                }
            } else if (!m_keeping) {
                // Drawn again for the picture after this paint: a widget
                // drawn from within its own paint is not drawn.
                m_keeping = true;
                QMetaObject::invokeMethod(this, [this] { keepPicture(); }, Qt::QueuedConnection);
            }
        }
        paintAsLabel(event);
    }

    // Qt tells a label's text document of each focus change, which lays
    // the label's text out again in the document when it changed meanwhile
    // (the workbook's title takes the focus after each frame command and
    // gives it up at the next click, a new text between). A label with no
    // cursor, no selection and no link to move to by the keyboard shows
    // nothing of it: its document is told when the user next works in the
    // label (a key, the mouse, its menu), as Qt would have told it.
    bool event(QEvent* event) override
    {
        if (m_documentFocus != hasFocus() && isUserInput(event->type()))
            tellDocumentFocus();
        return QLabel::event(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        if (!documentShowsFocus()) {
            QFrame::focusInEvent(event);
            return;
        }
        QLabel::focusInEvent(event);
        m_documentFocus = true;
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        if (!m_documentFocus) {
            QFrame::focusOutEvent(event);
            return;
        }
        QLabel::focusOutEvent(event);
        m_documentFocus = false;
    }

private:
    bool documentShowsFocus() const
    {
        const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
        return rich || hasSelectedText()
               || (textInteractionFlags()
                   & (Qt::TextSelectableByKeyboard | Qt::TextEditable | Qt::LinksAccessibleByKeyboard));
    }
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }
    void tellDocumentFocus()
    {
        QFocusEvent told(hasFocus() ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        if (hasFocus())
            QLabel::focusInEvent(&told);
        else
            QLabel::focusOutEvent(&told);
        m_documentFocus = hasFocus();
    }

    // A label that takes the focus draws its text through a text document,
    // which lays the text out at the first paint after a change (the kept
    // sizes no longer do it before); the layout asks for the whole label to
    // be painted, from within the paint, and the window would paint it a
    // second time. A paint of the whole label draws that layout already.
    void paintAsLabel(QPaintEvent* event)
    {
        QObject* document = textDocument();
        const bool whole = document && (QRegion(rect()) - event->region()).isEmpty();
        const QSignalBlocker quiet(whole ? document : nullptr);
        QLabel::paintEvent(event);
    }

    // All that a one-line label's picture follows: its text, size and
    // frame, font, palette, the style sheets over it, and its states.
    struct Look {
        QString text;
        QSize size;
        QFont font;
        qint64 palette;
        QStringList styleSheets;
        const QStyle* style;
        QMargins contents;
        int margin;
        int indent;
        int alignment;
        int frame;
        int lineWidths;
        int direction;
        int states;
        qreal ratio;
        bool operator==(const Look&) const = default;
        friend size_t qHash(const Look& look, size_t seed = 0)
        {
            return qHashMulti(seed, look.text, look.size.width(), look.size.height(), look.palette, look.states);
        }
    };

    // A background of its own, a plain text, no picture, not wrapped,
    // nothing to select or to underline for a buddy: what the look above
    // says all of.
    bool keepable() const
    {
        if (!isVisible())
            return false;
        // Only a background of its own covers all the label's pixels.
        if (!autoFillBackground() && !testAttribute(Qt::WA_StyledBackground))
            return false;
        const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
        return !rich && !wordWrap() && !hasScaledContents() && pixmap().isNull() && !buddy() && !hasSelectedText()
               && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    }

    Look look() const
    {
        QStringList sheets{qApp->styleSheet()};
        for (const QWidget* each = this; each; each = each->parentWidget())
            sheets << each->styleSheet();
        const int states = int(isEnabled()) | int(hasFocus()) << 1 | int(isActiveWindow()) << 2 | int(underMouse()) << 3;
        return {text(),      size(),          font(),           palette().cacheKey(), sheets,    style(),
                contentsMargins(), margin(), indent(), int(alignment()), frameStyle(), lineWidth() << 16 | midLineWidth(),
                int(layoutDirection()), states, devicePixelRatio()};
    }

    // The picture of the label's look, drawn as it draws itself; none kept
    // where it leaves pixels to what is under it.
    void keepPicture()
    {
        m_keeping = false;
        if (!keepable() || size().isEmpty())
            return;
        const Look now = look();
        if (m_pictures.contains(now))
            return;
        const qreal ratio = devicePixelRatio();
        QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            const QScopedValueRollback drawing(m_drawing, true);
            render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
        if (!opaque(image))
            image = QImage();
        if (m_pictures.size() >= 8)
            m_pictures.clear();
        m_pictures.insert(now, std::move(image));
    }

    static bool opaque(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return false;
            }
        }
        return true;
    }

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
    QHash<Look, QImage> m_pictures;
    bool m_drawing = false;
    bool m_keeping = false;
    // Whether the label's text document was last told it has the focus.
    bool m_documentFocus = false;
};
}

QLabel* newKeptHintLabel(const QString& text, QWidget* parent)
{
    return new KeptHintLabel(text, parent);
}
