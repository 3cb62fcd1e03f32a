#include "platform/ui/FrameDefaultButton.h"
#include "platform/ui/KeptPushButton.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace {
enum class Default { None, Shown, Hidden };

// A dialog with a field and a row of buttons, their clicks written down:
// plain Qt buttons in a plain dialog, or the frames' kept buttons, in a
// window marked as hosting frames or not. Its default: none, the first
// button (a form's "Update"), or a hidden one of its own (the workbook's).
class ButtonRow : public QDialog {
public:
    ButtonRow(bool kept, bool host, Default kind, Qt::LayoutDirection direction)
    {
        setLayoutDirection(direction);
        if (host)
            SetFrameHost(this);
        auto* row = new QHBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
        row->addWidget(field);
        for (const char* name : {"Update", "Cancel", "Post"}) {
            const QString text = QString::fromLatin1(name);
            QPushButton* button = kept ? new KeptPushButton(text, this) : new QPushButton(text, this);
            button->setObjectName(text);
            connect(button, &QPushButton::clicked, this, [this, text] { clicked << text; });
            row->addWidget(button);
        }
        if (kind == Default::Shown)
            button("Update")->setDefault(true);
        if (kind == Default::Hidden) {
            auto* hidden = new QPushButton(this);
            hidden->setFocusPolicy(Qt::NoFocus);
            hidden->hide();
            hidden->setDefault(true);
        }
        resize(420, 40);
    }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    QLineEdit* field;
    QStringList clicked;
};

// What the user does, one step at a time, in both dialogs alike.
struct Step {
    const char* name;
    std::function<void(ButtonRow&)> act;
};

void focusKey(ButtonRow& row, Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&row), key);
}

const Step Steps[] = {
    {"field clicked", [](ButtonRow& row) { QTest::mouseClick(row.field, Qt::LeftButton); }},
    {"Tab onto Update", [](ButtonRow& row) { focusKey(row, Qt::Key_Tab); }},
    {"Tab onto Cancel", [](ButtonRow& row) { focusKey(row, Qt::Key_Tab); }},
    {"Enter on Cancel", [](ButtonRow& row) { focusKey(row, Qt::Key_Return); }},
    {"Post clicked", [](ButtonRow& row) { QTest::mouseClick(row.button("Post"), Qt::LeftButton); }},
    {"Enter on Post", [](ButtonRow& row) { focusKey(row, Qt::Key_Enter); }},
    {"back to the field", [](ButtonRow& row) { QTest::mouseClick(row.field, Qt::LeftButton); }},
    {"Enter in the field", [](ButtonRow& row) { focusKey(row, Qt::Key_Return); }},
    {"Tab onto Update", [](ButtonRow& row) { focusKey(row, Qt::Key_Tab); }},
    {"Enter on Update", [](ButtonRow& row) { focusKey(row, Qt::Key_Return); }},
    {"Post disabled, Cancel focused", [](ButtonRow& row) {
         row.button("Cancel")->setFocus(Qt::TabFocusReason);
         row.button("Post")->setEnabled(false);
     }},
    {"Cancel disabled with the focus", [](ButtonRow& row) { row.button("Cancel")->setEnabled(false); }},
    {"Enter where the focus went", [](ButtonRow& row) { focusKey(row, Qt::Key_Return); }},
    {"the field again", [](ButtonRow& row) { QTest::mouseClick(row.field, Qt::LeftButton); }},
};

struct Shown {
    QImage picture;
    QString focus;
    QStringList clicked;
};

// What the dialog shows after each step, the window active.
std::vector<Shown> walk(ButtonRow& row)
{
    row.show();
    QApplication::setActiveWindow(&row);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&row));
    std::vector<Shown> seen;
    for (const Step& step : Steps) {
        step.act(row);
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // What the screen shows, as painted step by step (not drawn anew).
        const QImage screen = row.screen()->grabWindow(row.winId()).toImage();
        seen.push_back({screen, focus ? focus->objectName() : QString(), row.clicked});
    }
    // Escape closes the dialog from a field as ever.
    focusKey(row, Qt::Key_Escape);
    seen.push_back({QImage(), row.isVisible() ? QStringLiteral("shown") : QStringLiteral("closed"), row.clicked});
    row.hide();
    return seen;
}

struct Case {
    const char* name;
    bool host;
    Default kind;
    Qt::LayoutDirection direction;
};

// The kept buttons show the default and answer Enter step by step as plain
// buttons in a plain dialog do: the focused button drawn as the default
// and pressed by Enter, the dialog's default drawn as such when no button
// has the focus and pressed by Enter in the field; in a window that hosts
// frames without the dialog passing its default on (the workbook, with its
// hidden default, or a form's own default), in any other dialog as Qt
// does it, a button once focused there becoming the dialog's default.
class ButtonDefault : public testing::TestWithParam<Case> {};

TEST_P(ButtonDefault, KeptButtonsShowAndAnswerTheDefaultAsPlainOnesInADialog)
{
    const Case c = GetParam();
    ButtonRow plain(false, false, c.kind, c.direction);
    ButtonRow kept(true, c.host, c.kind, c.direction);
    const std::vector<Shown> expected = walk(plain);
    const std::vector<Shown> actual = walk(kept);
    ASSERT_EQ(actual.size(), std::size(Steps) + 1);
    EXPECT_EQ(actual.back().focus, QStringLiteral("closed"));
    for (size_t n = 0; n < actual.size(); ++n) {
        SCOPED_TRACE(n < std::size(Steps) ? Steps[n].name : "Escape");
        EXPECT_EQ(actual[n].focus, expected[n].focus);
        EXPECT_EQ(actual[n].clicked, expected[n].clicked);
        EXPECT_TRUE(actual[n].picture == expected[n].picture) << "the dialogs look different";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ButtonDefault,
    testing::Values(Case{"WorkbookHiddenDefault", true, Default::Hidden, Qt::LeftToRight},
                    Case{"WorkbookHiddenDefaultArabic", true, Default::Hidden, Qt::RightToLeft},
                    Case{"HostWithItsDefault", true, Default::Shown, Qt::LeftToRight},
                    Case{"HostWithItsDefaultArabic", true, Default::Shown, Qt::RightToLeft},
                    Case{"FormWithItsDefault", false, Default::Shown, Qt::LeftToRight},
                    Case{"FormWithoutDefault", false, Default::None, Qt::LeftToRight},
                    Case{"FormWithoutDefaultArabic", false, Default::None, Qt::RightToLeft}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}
