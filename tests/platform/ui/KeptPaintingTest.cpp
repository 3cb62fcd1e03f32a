#include "platform/ui/DBGrid.h"
#include "platform/ui/KeptCellTexts.h"
#include "platform/ui/KeptHintLabel.h"
#include "platform/ui/KeptMenuBar.h"
#include "platform/ui/KeptPushButton.h"
#include "platform/ui/KeptScrollBar.h"
#include "platform/ui/StatusPanelBar.h"
#include "platform/ui/StatusPanels.h"

#include <QApplication>
#include <QHash>
#include <functional>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRegion>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct CellCase {
    const char* name;
    QString text;
    Qt::Alignment alignment;
    Qt::LayoutDirection direction;
    QStyle::State state;
    QSize size;
    bool wholeCellSelected = true; // as a table view marks its selected cells
    QBrush background = QColor(255, 251, 240);
};

QStyle::State shown(QStyle::State more = {})
{
    return QStyle::State_Enabled | QStyle::State_Active | more;
}

// Where a cell sits in its image: off the corner, as a grid's cells do, so
// that a patterned background shows where its pattern starts.
const QPoint CellCorner(5, 3);

// A cell drawn into an image with room around it, white first.
template <typename Draw>
QImage cellImage(const QSize& size, QImage::Format format, Draw draw)
{
    QImage image(size + QSize(2 * CellCorner.x(), 2 * CellCorner.y()), format);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The kept texts draw every one-line cell as the style draws it, text,
// elision, alignment, direction, state and background alike (an empty cell
// too), also in a cell that wraps words (as a table's do), on pictures
// with and without alpha; drawn a second time from the kept text or the
// kept pixels, the same again, and a kept cell is not shown for another of
// the same text in another colour or size.
TEST(KeptCellTexts, DrawTheCellsAsTheStyleDoes)
{
    QTableView view; // the cells' widget, for the style's metrics
    const QString arabic = QString::fromUtf8("نقدية في الصندوق");
    const QString longText = QStringLiteral("A description much longer than the column gives it room for");
    const CellCase cases[] = {
        {"left", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 22}},
        {"figures", QStringLiteral("1,234.50"), Qt::AlignRight | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 22}},
        {"centred", QStringLiteral("Yes"), Qt::AlignCenter, Qt::LeftToRight, shown(), {90, 22}},
        {"elided", longText, Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {150, 22}},
        {"arabic", arabic, Qt::AlignLeading | Qt::AlignVCenter, Qt::RightToLeft, shown(), {160, 22}},
        {"arabic elided", arabic + arabic + arabic, Qt::AlignLeading | Qt::AlignVCenter, Qt::RightToLeft, shown(), {120, 22}},
        {"selected", QStringLiteral("Bank"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         shown(QStyle::State_Selected), {120, 22}},
        {"inactive selected", QStringLiteral("Bank"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         QStyle::State_Enabled | QStyle::State_Selected, {120, 22}},
        {"selected text only", QStringLiteral("Bank"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         shown(QStyle::State_Selected), {120, 22}, false},
        {"centred, right to left", arabic, Qt::AlignCenter, Qt::RightToLeft, shown(), {160, 22}},
        {"disabled", QStringLiteral("Loans"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, QStyle::State_None, {120, 22}},
        {"current cell", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         shown(QStyle::State_Selected | QStyle::State_HasFocus), {120, 22}},
        {"low row", QStringLiteral("Safe"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 8}},
        {"empty", QString(), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 22}},
        {"empty selected", QString(), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(QStyle::State_Selected),
         {120, 22}},
        {"empty current cell", QString(), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         shown(QStyle::State_Selected | QStyle::State_HasFocus), {120, 22}},
        {"no background", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 22}, true,
         QBrush()},
        {"patterned background", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(),
         {120, 22}, true, QBrush(Qt::darkGreen, Qt::Dense5Pattern)},
        {"patterned, empty", QString(), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 22}, true,
         QBrush(Qt::darkCyan, Qt::DiagCrossPattern)},
        {"left, another background", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(),
         {120, 22}, true, QColor(220, 240, 220)},
        {"left, disabled", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, QStyle::State_None,
         {120, 22}},
        {"left, taller", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, shown(), {120, 30}},
        {"left, see-through background", QStringLiteral("Cash"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight,
         shown(), {120, 22}, true, QColor(0, 128, 0, 90)},
    };
    KeptCellTexts kept;
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
    for (const bool wraps : {false, true})
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(wraps ? "words wrap" : "one line");
        SCOPED_TRACE(format == QImage::Format_RGB32 ? "opaque picture" : "picture with alpha");
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(CellCorner, c.size);
        option.text = c.text;
        option.features = QStyleOptionViewItem::HasDisplay;
        if (wraps)
            option.features |= QStyleOptionViewItem::WrapText;
        option.displayAlignment = c.alignment;
        option.direction = c.direction;
        option.state = c.state;
        option.textElideMode = Qt::ElideRight;
        option.backgroundBrush = c.background;
        option.showDecorationSelected = c.wholeCellSelected;
        const QImage byStyle = cellImage(c.size, format, [&](QPainter& painter) {
            view.style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, &view);
        });
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(cellImage(c.size, format, [&](QPainter& painter) { kept.draw(painter, option, *view.style()); }),
                      byStyle);
    }
}

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    int maximum;
    int value;
    Qt::LayoutDirection direction;
};

// A kept scroll bar shows what a plain one shows, also after its value or
// range moved since it was last painted.
TEST(KeptScrollBar, ShowsWhatThePlainBarShows)
{
    const BarCase cases[] = {
        {"at the top", Qt::Vertical, 100000, 0, Qt::LeftToRight},
        {"in the middle", Qt::Vertical, 100000, 50000, Qt::LeftToRight},
        {"at the end", Qt::Vertical, 100000, 100000, Qt::LeftToRight},
        {"nothing to scroll", Qt::Vertical, 0, 0, Qt::LeftToRight},
        {"across", Qt::Horizontal, 300, 120, Qt::LeftToRight},
        {"across, right to left", Qt::Horizontal, 300, 120, Qt::RightToLeft},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollBar plain(c.orientation);
        KeptScrollBar kept(c.orientation);
        for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&kept)}) {
            bar->setLayoutDirection(c.direction);
            bar->resize(c.orientation == Qt::Vertical ? QSize(16, 400) : QSize(400, 16));
            bar->setRange(0, c.maximum);
            bar->setPageStep(20);
            bar->setValue(c.value);
        }
        EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
        // Moved to the other end: the kept picture follows.
        const int moved = c.value == 0 ? c.maximum : 0;
        plain.setValue(moved);
        kept.setValue(moved);
        EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
        plain.setEnabled(false);
        kept.setEnabled(false);
        EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
    }
}
}

namespace {
// Paints per widget while it lives.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted[watched] += static_cast<QPaintEvent*>(event)->region();
            ++times[watched];
        }
        return false;
    }
    QHash<QObject*, QRegion> painted;
    QHash<QObject*, int> times;
};

enum class Repainted { PanelAlone, WholeBar, Either };

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
}

// A panel given a new text repaints alone (with the bar under it) where
// nothing in the bar moves; where a panel grows, the whole bar is painted
// again; either way the bar shows what a plain status bar with the same
// panels and texts shows, left to right and right to left.
TEST(StatusPanelBar, APanelsNewTextRepaintsThatPanelAloneAndTheBarShowsAsAPlainOne)
{
    const QString arabic = QString::fromUtf8("الحالة: تصفح");
    const struct {
        const char* change;
        int panel;
        QString text;
        Repainted repainted;
    } cases[] = {
        {"the status", 1, QStringLiteral("Status: Browsing Mode"), Repainted::PanelAlone},
        {"the status again, another", 1, QStringLiteral("Status: Edit/view mode"), Repainted::PanelAlone},
        {"the module, within its room", 0, QStringLiteral("Sales"), Repainted::PanelAlone},
        {"the module, wider than its room", 0,
         QStringLiteral("General Ledger and everything else that does not fit in two hundred pixels"),
         Repainted::WholeBar},
        {"the module, back within its room", 0, QStringLiteral("General Ledger"), Repainted::WholeBar},
        // Alone or whole, as the height of its glyphs has it.
        {"the status in Arabic", 1, arabic, Repainted::Either},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QStatusBar plain;
        StatusPanelBar kept;
        for (QStatusBar* bar : {&plain, static_cast<QStatusBar*>(&kept)}) {
            bar->setLayoutDirection(direction);
            bar->setSizeGripEnabled(false);
            setupStatusPanels(bar, {200, 50});
            setStatusPanelText(bar, 0, QStringLiteral("General Ledger"));
            setStatusPanelText(bar, 1, QStringLiteral("Status: Edit/view mode"));
            bar->resize(700, 22);
            bar->show();
        }
        settle();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.change);
            PaintCount count;
            setStatusPanelText(&plain, c.panel, c.text);
            setStatusPanelText(&kept, c.panel, c.text);
            settle();
            QLabel* changed = statusPanel(&kept, c.panel);
            EXPECT_FALSE(count.painted.value(changed).isEmpty());
            if (c.repainted == Repainted::PanelAlone) {
                EXPECT_TRUE(count.painted.value(statusPanel(&kept, 1 - c.panel)).isEmpty());
                EXPECT_EQ(count.painted.value(&kept) - changed->geometry(), QRegion());
            } else if (c.repainted == Repainted::WholeBar) {
                EXPECT_EQ(count.painted.value(&kept), QRegion(kept.rect()));
            }
            EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
        }
    }
}

// A label that keeps its sizes per text gives the sizes a plain label gives,
// as its text goes back and forth and as its font, margins, indent, style
// sheet or the words' wrapping change under a text it measured before.
TEST(KeptHintLabel, GivesTheSizesOfAPlainLabelAsItsTextAndLookChange)
{
    QWidget window;
    QLabel plain(&window);
    QLabel* kept = newKeptHintLabel(QString(), &window);
    const QString list = QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER LIST");
    const QString entry = QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER DETAILS");
    const QString arabic = QString::fromUtf8("الأستاذ العام / قائمة القيود");
    const struct {
        const char* change;
        std::function<void(QLabel&)> make;
    } steps[] = {
        {"the list's title", [&](QLabel& l) { l.setText(list); }},
        {"the entry frame's", [&](QLabel& l) { l.setText(entry); }},
        {"back to the list's", [&](QLabel& l) { l.setText(list); }},
        {"in Arabic", [&](QLabel& l) { l.setText(arabic); }},
        {"empty", [&](QLabel& l) { l.setText(QString()); }},
        {"a key letter", [&](QLabel& l) { l.setText(QStringLiteral("&Locate")); }},
        {"the list's again", [&](QLabel& l) { l.setText(list); }},
        {"bold and larger", [&](QLabel& l) {
             QFont font = l.font();
             font.setBold(true);
             font.setPointSize(font.pointSize() + 5);
             l.setFont(font);
         }},
        {"the entry frame's, bold", [&](QLabel& l) { l.setText(entry); }},
        {"with a margin and an indent", [&](QLabel& l) {
             l.setMargin(6);
             l.setIndent(11);
         }},
        {"back to the list's, with them", [&](QLabel& l) { l.setText(list); }},
        {"a style sheet", [&](QLabel& l) {
             l.setStyleSheet(QStringLiteral("QLabel { font-size: 14pt; padding: 3px 9px; background: #808080; }"));
         }},
        {"the entry frame's, styled", [&](QLabel& l) { l.setText(entry); }},
        {"its words wrapped", [&](QLabel& l) { l.setWordWrap(true); }},
        {"the list's, wrapped", [&](QLabel& l) { l.setText(list); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.make(plain);
        step.make(*kept);
        EXPECT_EQ(kept->sizeHint(), plain.sizeHint());
        EXPECT_EQ(kept->minimumSizeHint(), plain.minimumSizeHint());
    }
}

// The workbook's title takes the focus and has a style sheet: a new text
// paints it once on the window, and it shows what a plain label of the same
// look shows, in either direction, as the focus comes and goes and as it
// goes back to a text it showed before (a list's and its entry frame's);
// its text is selected by the keyboard and the selection goes with the
// focus as a plain label's do.
TEST(KeptHintLabel, ATitleTakingTheFocusIsPaintedOnceForANewTextAndShowsAsAPlainOne)
{
    const QString list = QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER LIST");
    const QString entry = QStringLiteral("GENERAL LEDGER / JOURNAL VOUCHER DETAILS");
    const QString arabic = QString::fromUtf8("الأستاذ العام / قائمة القيود");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget plainWindow;
        QWidget window;
        QLabel plain(&plainWindow);
        QLabel* kept = newKeptHintLabel(QString(), &window);
        for (QLabel* label : {&plain, kept}) {
            label->window()->setLayoutDirection(direction);
            label->setFocusPolicy(Qt::StrongFocus);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; font-weight: bold; font-size: 14pt; }"));
            label->setText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
            label->setGeometry(0, 5, 500, 49);
            label->window()->resize(600, 60);
            label->window()->show();
        }
        settle();
        const struct {
            const char* change;
            std::function<void(QLabel&)> make;
        } steps[] = {
            {"the list's title", [&](QLabel& l) { l.setText(list); }},
            {"the entry frame's, with the focus", [&](QLabel& l) {
                 l.setText(entry);
                 l.setFocus();
             }},
            {"back to the list's", [&](QLabel& l) { l.setText(list); }},
            {"the entry frame's again, the focus gone", [&](QLabel& l) {
                 l.setText(entry);
                 l.clearFocus();
             }},
            {"in Arabic", [&](QLabel& l) { l.setText(arabic); }},
            {"disabled", [&](QLabel& l) { l.setEnabled(false); }},
            {"enabled, the list's again", [&](QLabel& l) {
                 l.setEnabled(true);
                 l.setText(list);
             }},
            {"another style sheet", [&](QLabel& l) {
                 l.setStyleSheet(QStringLiteral("QLabel { background: #204080; color: yellow; font-size: 12pt; }"));
             }},
            {"the entry frame's, restyled", [&](QLabel& l) { l.setText(entry); }},
            {"wider", [&](QLabel& l) { l.resize(560, 49); }},
            // As after each frame command: the focus comes with one text and
            // leaves with another, and comes back to the text it left.
            {"the focus back", [&](QLabel& l) { l.setFocus(); }},
            {"the list's, with the focus", [&](QLabel& l) { l.setText(list); }},
            {"the focus gone to a button", [&](QLabel& l) { l.clearFocus(); }},
            {"the focus back to the list's", [&](QLabel& l) { l.setFocus(); }},
            {"all its text selected by the keyboard", [&](QLabel& l) {
                 QTest::keyClick(&l, Qt::Key_A, Qt::ControlModifier);
             }},
            {"the focus gone, the selection with it", [&](QLabel& l) { l.clearFocus(); }},
            {"the entry frame's, the focus back", [&](QLabel& l) {
                 l.setText(entry);
                 l.setFocus();
             }},
            {"selected again, the list's", [&](QLabel& l) {
                 QTest::keyClick(&l, Qt::Key_A, Qt::ControlModifier);
                 l.setText(list);
             }},
            {"the focus gone again", [&](QLabel& l) { l.clearFocus(); }},
        };
        // Each label's step is made in its window made the active one, where
        // the focus comes and goes as on the screen.
        struct Shown {
            int paints;
            QImage image;
            bool focus;
            QString selected;
        };
        const auto shownAfter = [](QLabel& label, const std::function<void(QLabel&)>& make) {
            QApplication::setActiveWindow(label.window());
            settle();
            PaintCount count;
            make(label);
            settle();
            return Shown{count.times.value(label.window()), label.grab().toImage(), label.hasFocus(), label.selectedText()};
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.change);
            const Shown expected = shownAfter(plain, step.make);
            const Shown shown = shownAfter(*kept, step.make);
            // Once for a change, never more than the plain label (the window
            // made active again may have shown the focus already).
            EXPECT_LE(shown.paints, 1);
            EXPECT_LE(shown.paints, expected.paints);
            EXPECT_EQ(shown.image, expected.image);
            EXPECT_EQ(shown.focus, expected.focus);
            EXPECT_EQ(shown.selected, expected.selected);
        }
    }
}

// A kept menu bar shows what a plain one shows, as its menus are hidden and
// shown again (a list's and its entry frame's), retitled, disabled, and as
// its palette, width and style sheet change, left to right and right to
// left; a look it went through before is put back as it was drawn.
TEST(KeptMenuBar, ShowsWhatThePlainBarShowsAsItsMenusComeAndGo)
{
    const char* titles[] = {"&File", "&Edit", "&View", "F&ilter", "&Record", "&Action", "&Tools"};
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QMenuBar plain;
        KeptMenuBar kept;
        for (QMenuBar* bar : {&plain, static_cast<QMenuBar*>(&kept)}) {
            bar->setNativeMenuBar(false);
            bar->setLayoutDirection(direction);
            for (const char* title : titles)
                bar->addMenu(QString::fromLatin1(title));
            bar->addAction(QStringLiteral("&Help"));
            bar->resize(700, bar->sizeHint().height());
            bar->show();
        }
        settle();
        const auto menu = [](QMenuBar& bar, int n) { return bar.actions().at(n); };
        const struct {
            const char* change;
            std::function<void(QMenuBar&)> make;
        } steps[] = {
            {"as made", [](QMenuBar&) {}},
            {"the list's menus hidden", [&](QMenuBar& bar) {
                 for (int n : {2, 3, 5, 6})
                     menu(bar, n)->setVisible(false);
             }},
            {"shown again", [&](QMenuBar& bar) {
                 for (int n : {2, 3, 5, 6})
                     menu(bar, n)->setVisible(true);
             }},
            {"hidden again", [&](QMenuBar& bar) {
                 for (int n : {2, 3, 5, 6})
                     menu(bar, n)->setVisible(false);
             }},
            {"one disabled", [&](QMenuBar& bar) { menu(bar, 1)->setEnabled(false); }},
            {"one retitled in Arabic", [&](QMenuBar& bar) { menu(bar, 0)->setText(QString::fromUtf8("&ملف")); }},
            {"another palette", [](QMenuBar& bar) {
                 QPalette palette = bar.palette();
                 palette.setColor(QPalette::Window, QColor(230, 240, 250));
                 palette.setColor(QPalette::ButtonText, Qt::darkBlue);
                 bar.setPalette(palette);
             }},
            {"narrower", [](QMenuBar& bar) { bar.resize(450, bar.height()); }},
            {"all shown again", [&](QMenuBar& bar) {
                 for (int n : {2, 3, 5, 6})
                     menu(bar, n)->setVisible(true);
             }},
            {"under a style sheet", [](QMenuBar& bar) {
                 bar.setStyleSheet(QStringLiteral("QMenuBar::item { color: darkred; }"));
             }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.change);
            step.make(plain);
            step.make(kept);
            settle();
            for (int time = 0; time < 2; ++time)
                EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
        }
    }
}


namespace {
struct FrameCase {
    const char* name;
    int shape;
    Qt::LayoutDirection direction;
    bool enabled;
    Qt::ScrollBarPolicy vertical;
    Qt::ScrollBarPolicy horizontal;
};

// The pixels of the widget's picture that it paints itself, where none of
// its children shows: its frame and the corner between two scroll bars.
QList<QRgb> frameBand(QWidget& widget)
{
    const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QRegion own(widget.rect());
    for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            own -= child->geometry();
    QList<QRgb> band;
    for (const QRect& part : own)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                band << picture.pixel(x, y);
    return band;
}
}

// A grid's kept frame shows what a plain table view's frame shows, for
// each shape, both directions, disabled, with one scroll bar or two (the
// corner between them), and again after the grid was resized, turned or
// disabled since it was last painted.
TEST(KeptFrame, AGridsFrameShowsAsAPlainViewsFrame)
{
    const FrameCase cases[] = {
        {"styled panel", QFrame::StyledPanel | QFrame::Sunken, Qt::LeftToRight, true, Qt::ScrollBarAsNeeded,
         Qt::ScrollBarAsNeeded},
        {"right to left", QFrame::StyledPanel | QFrame::Sunken, Qt::RightToLeft, true, Qt::ScrollBarAsNeeded,
         Qt::ScrollBarAsNeeded},
        {"disabled", QFrame::StyledPanel | QFrame::Sunken, Qt::LeftToRight, false, Qt::ScrollBarAsNeeded,
         Qt::ScrollBarAsNeeded},
        {"raised box", QFrame::Box | QFrame::Raised, Qt::LeftToRight, true, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
        {"sunken panel", QFrame::Panel | QFrame::Sunken, Qt::RightToLeft, true, Qt::ScrollBarAsNeeded,
         Qt::ScrollBarAsNeeded},
        {"window panel", QFrame::WinPanel | QFrame::Raised, Qt::LeftToRight, true, Qt::ScrollBarAsNeeded,
         Qt::ScrollBarAsNeeded},
        {"no frame", QFrame::NoFrame, Qt::LeftToRight, true, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
        {"a scroll bar", QFrame::StyledPanel | QFrame::Sunken, Qt::LeftToRight, true, Qt::ScrollBarAlwaysOn,
         Qt::ScrollBarAlwaysOff},
        {"two scroll bars", QFrame::StyledPanel | QFrame::Sunken, Qt::RightToLeft, true, Qt::ScrollBarAlwaysOn,
         Qt::ScrollBarAlwaysOn},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTableView plain;
        DBGrid grid;
        for (QTableView* view : {&plain, static_cast<QTableView*>(&grid)}) {
            view->setFrameStyle(c.shape);
            view->setLineWidth(2);
            view->setMidLineWidth(1);
            view->setLayoutDirection(c.direction);
            view->setEnabled(c.enabled);
            view->setVerticalScrollBarPolicy(c.vertical);
            view->setHorizontalScrollBarPolicy(c.horizontal);
            view->resize(300, 200);
            view->show();
        }
        settle();
        EXPECT_EQ(frameBand(grid), frameBand(plain));
        for (QTableView* view : {&plain, static_cast<QTableView*>(&grid)}) {
            view->resize(260, 150);
            view->setLayoutDirection(c.direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight);
        }
        settle();
        EXPECT_EQ(frameBand(grid), frameBand(plain));
        plain.setEnabled(!c.enabled);
        grid.setEnabled(!c.enabled);
        EXPECT_EQ(frameBand(grid), frameBand(plain));
    }
    // Under a style sheet, changed after a paint, the same.
    QTableView plain;
    DBGrid grid;
    for (const char* sheet : {"QTableView { border: 3px solid red; }", "QTableView { border: 1px dashed blue; }"}) {
        SCOPED_TRACE(sheet);
        for (QTableView* view : {&plain, static_cast<QTableView*>(&grid)}) {
            view->setStyleSheet(QString::fromLatin1(sheet));
            view->resize(300, 200);
            view->show();
        }
        settle();
        EXPECT_EQ(frameBand(grid), frameBand(plain));
    }
}

namespace {
// A picture with something under the buttons: a gradient, from a colour.
QImage underButtons(const QColor& from)
{
    QImage picture(QSize(140, 50), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 140, 50);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, Qt::darkBlue);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// The button painted onto the picture at an offset, over what is there.
QImage paintedOver(QAbstractButton& button, QImage picture)
{
    button.render(&picture, QPoint(7, 5), QRegion(), QWidget::RenderFlags());
    return picture;
}

// Each change made to both buttons, the kept one shows what the plain one
// shows over the same pixels, painted again in the same look and over
// other pixels.
template <typename Button, typename Cases>
void expectShownAlike(Button& plain, Button& kept, const Cases& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(plain);
        c.change(kept);
        for (const QColor& under : {QColor(Qt::white), QColor(255, 200, 120), QColor(Qt::white)}) {
            const QImage picture = underButtons(under);
            const QImage expected = paintedOver(plain, picture);
            EXPECT_EQ(paintedOver(kept, picture), expected);
            EXPECT_EQ(paintedOver(kept, picture), expected);
        }
    }
}

struct ButtonCase {
    const char* name;
    std::function<void(QPushButton&)> change;
};
}

// A kept button shows what a plain one shows over the same pixels, painted
// again in the same look, in another look, and over other pixels; its
// looks pressed and not pressed in turn are each put back as painted.
TEST(KeptPushButton, ShowsWhatAPlainButtonShowsOverWhatIsUnderIt)
{
    const ButtonCase cases[] = {
        {"plain", [](QPushButton&) {}},
        {"pressed", [](QPushButton& b) { b.setDown(true); }},
        {"default", [](QPushButton& b) { b.setDefault(true); }},
        {"disabled", [](QPushButton& b) { b.setEnabled(false); }},
        {"another caption", [](QPushButton& b) { b.setText(QStringLiteral("&Post")); }},
        {"right to left", [](QPushButton& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        {"flat", [](QPushButton& b) { b.setFlat(true); }},
        {"narrower", [](QPushButton& b) { b.resize(70, 26); }},
        {"bold", [](QPushButton& b) {
             QFont font = b.font();
             font.setBold(true);
             b.setFont(font);
         }},
        {"another palette", [](QPushButton& b) {
             QPalette palette = b.palette();
             palette.setColor(QPalette::Button, QColor(200, 230, 200));
             b.setPalette(palette);
         }},
    };
    QPushButton plain(QStringLiteral("&Update"));
    KeptPushButton kept(QStringLiteral("&Update"));
    for (QPushButton* button : {&plain, static_cast<QPushButton*>(&kept)})
        button->resize(100, 30);
    expectShownAlike(plain, static_cast<QPushButton&>(kept), cases);
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        plain.setDown(press % 2 == 0);
        kept.setDown(press % 2 == 0);
        const QImage picture = underButtons(Qt::lightGray);
        EXPECT_EQ(paintedOver(kept, picture), paintedOver(plain, picture));
    }
}

namespace {
// Draws the cells through the kept texts, as the grids do.
class KeptCellsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        kept.draw(*painter, cell, *cell.widget->style());
    }
    mutable KeptCellTexts kept;
};
}

// A kept check box (the workbook's Posted box, a frame's boxes) shows what
// a plain one shows over the same pixels, checked, unchecked and partly,
// disabled, retitled, right to left, narrower and in another palette,
// painted again in the same look and over other pixels.
TEST(KeptCheckBox, ShowsWhatAPlainCheckBoxShowsOverWhatIsUnderIt)
{
    const struct {
        const char* name;
        std::function<void(QCheckBox&)> change;
    } cases[] = {
        {"unchecked", [](QCheckBox&) {}},
        {"checked", [](QCheckBox& b) { b.setChecked(true); }},
        {"partly", [](QCheckBox& b) {
             b.setTristate(true);
             b.setCheckState(Qt::PartiallyChecked);
         }},
        {"unchecked again", [](QCheckBox& b) { b.setCheckState(Qt::Unchecked); }},
        {"disabled", [](QCheckBox& b) { b.setEnabled(false); }},
        {"enabled, checked", [](QCheckBox& b) {
             b.setEnabled(true);
             b.setChecked(true);
         }},
        {"another caption", [](QCheckBox& b) { b.setText(QString::fromUtf8("مرحل")); }},
        {"right to left", [](QCheckBox& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        {"narrower", [](QCheckBox& b) { b.resize(60, 22); }},
        {"another palette", [](QCheckBox& b) {
             QPalette palette = b.palette();
             palette.setColor(QPalette::WindowText, QColor(20, 90, 20));
             palette.setColor(QPalette::Base, QColor(255, 250, 200));
             b.setPalette(palette);
         }},
    };
    QCheckBox plain(QStringLiteral("&Posted"));
    KeptButton<QCheckBox> kept(QStringLiteral("&Posted"));
    for (QCheckBox* box : {&plain, static_cast<QCheckBox*>(&kept)})
        box->resize(90, 24);
    expectShownAlike(plain, static_cast<QCheckBox&>(kept), cases);
}

// Cells without a background of their own are kept over their view's
// ground and show as a plain view shows them: left and right to left, with
// a row selected, painted again from the kept pixels, and again after the
// view's ground changed colour, the view was told to leave it unfilled or
// a style sheet gave it another.
TEST(KeptCellTexts, CellsWithoutABackgroundShowAsAPlainViewsOverItsGround)
{
    QStandardItemModel model(6, 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        model.setItem(row, 0, new QStandardItem(QStringLiteral("Part %1").arg(row)));
        model.setItem(row, 1, new QStandardItem(QString::fromUtf8("قطعة غيار %1").arg(row)));
        auto* amount = new QStandardItem(QStringLiteral("%1.50").arg(row * 1250));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(row, 2, amount);
    }
    QTableView plain;
    QTableView kept;
    kept.setItemDelegate(new KeptCellsDelegate(&kept));
    for (QTableView* view : {&plain, &kept}) {
        view->setModel(&model);
        view->resize(360, 220);
        view->selectRow(2);
    }
    const auto same = [&] {
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
    };
    same();
    for (QTableView* view : {&plain, &kept})
        view->setLayoutDirection(Qt::RightToLeft);
    same();
    for (QTableView* view : {&plain, &kept}) {
        QPalette palette = view->viewport()->palette();
        palette.setColor(view->viewport()->backgroundRole(), QColor(250, 245, 225));
        view->viewport()->setPalette(palette);
    }
    same();
    for (QTableView* view : {&plain, &kept})
        view->viewport()->setAutoFillBackground(false);
    same();
    for (QTableView* view : {&plain, &kept}) {
        view->viewport()->setAutoFillBackground(true);
        view->setStyleSheet(QStringLiteral("QTableView { background: #e0f0ff; }"));
    }
    same();
}
