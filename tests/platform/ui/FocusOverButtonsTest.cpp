/*
 * Makes the same change to a dialog's buttons twice, on a fresh dialog each time, once plainly and
 * once while a FocusOverButtons lives, and compares how the two end. The plain run sets the
 * expected focus, default buttons and picture; the focus events of the other run are held against
 * a list written in the case. run() activates the dialog, places the focus, empties the log, makes
 * the change and returns copied values, as the dialog dies with it.
 */
#include "platform/ui/FocusOverButtons.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {
// A dialog with a field and a row of buttons, the first its default
// (a frame's "Update"); every focus event its buttons get is written down.
class ButtonRow : public QDialog {
public:
    ButtonRow()
    {
        auto* row = new QHBoxLayout(this);
        field = new QLineEdit(this);
        row->addWidget(field);
        for (const char* name : {"Update", "Cancel", "Post", "Change sign", "Duplicate"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), this);
            button->setObjectName(QString::fromLatin1(name));
            // Only the buttons are watched, so focus entering or leaving the field makes no entry
            // in told.
            button->installEventFilter(this);
            row->addWidget(button);
            buttons << button;
        }
        buttons[0]->setDefault(true);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            told << QStringLiteral("%1 %2").arg(event->type() == QEvent::FocusIn ? "in" : "out", watched->objectName());
        return false;
    }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    // A button in a dialog is auto-default and can take the default along with the focus, so a
    // focus moved differently could show here; a list also tells none or two from one.
    QStringList defaults() const
    {
        QStringList names;
        for (QPushButton* each : buttons)
            if (each->isDefault())
                names << each->objectName();
        return names;
    }
    QLineEdit* field;
    QList<QPushButton*> buttons;
    QStringList told;
};

struct Outcome {
    QString focus;
    QStringList defaults;
    QStringList told;
    QImage picture;
};

Outcome run(const char* start, const std::function<void(ButtonRow&)>& change, bool quiet)
{
    ButtonRow row;
    row.show();
    // Only in an active window does setFocus() give a widget the real focus and send FocusIn;
    // otherwise the window merely remembers it.
    QApplication::setActiveWindow(&row);
    row.activateWindow();
    QCoreApplication::processEvents();
    if (QWidget* first = row.findChild<QWidget*>(QString::fromLatin1(start)))
        first->setFocus(Qt::MouseFocusReason);
    else
        row.field->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Drops the events of placing the starting focus, so that told holds what the change itself
    // caused.
    row.told.clear();
    {
        // Null in the plain run. The block ends the FocusOverButtons right after the change,
        // before events are processed and the outcome is read.
        std::unique_ptr<FocusOverButtons> scope(quiet ? new FocusOverButtons(&row) : nullptr);
        change(row);
    }
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    return {focus ? focus->objectName() : QString(), row.defaults(), row.told, row.grab().toImage()};
}
}

// Buttons disabled one after another pass the focus on as they always do,
// and end with the same default button and the same look; only the button
// the focus left and the one it came to are told, once each.
TEST(FocusOverButtons, TheFocusLandsAsBeforeAndOnlyItsEndsAreTold)
{
    const auto disable = [](std::initializer_list<const char*> names) {
        return [names](ButtonRow& row) {
            for (const char* name : names)
                row.button(name)->setEnabled(false);
        };
    };
    const struct {
        const char* change;
        const char* start;
        std::function<void(ButtonRow&)> make;
        QStringList told;
    } cases[] = {
        {"a save: Update and Cancel off", "Update", disable({"Update", "Cancel"}),
         {QStringLiteral("out Update"), QStringLiteral("in Post")}},
        {"a posting: Post, then Change sign off", "Post", disable({"Post", "Change sign"}),
         {QStringLiteral("out Post"), QStringLiteral("in Duplicate")}},
        {"the focus in a field: nothing to tell", "", disable({"Update", "Cancel"}), {}},
        {"a button off, another back on", "Update",
         [](ButtonRow& row) {
             // The focus goes from Update to Cancel and on to Post; Cancel coming back on does not
             // draw it back, and as a button merely passed it is not told.
             row.button("Update")->setEnabled(false);
             row.button("Cancel")->setEnabled(false);
             row.button("Cancel")->setEnabled(true);
         },
         {QStringLiteral("out Update"), QStringLiteral("in Post")}},
        {"the focus sent back to where it was", "Cancel",
         [](ButtonRow& row) {
             // Starts and ends on Cancel, so neither an out nor an in is expected.
             row.button("Cancel")->setEnabled(false);
             row.button("Cancel")->setEnabled(true);
             row.button("Cancel")->setFocus(Qt::OtherFocusReason);
         },
         {}},
        {"the focus given to the field", "Update",
         [](ButtonRow& row) {
             row.button("Update")->setEnabled(false);
             row.field->setFocus(Qt::OtherFocusReason);
         },
         {QStringLiteral("out Update")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const Outcome plain = run(c.start, c.make, false);
        const Outcome quiet = run(c.start, c.make, true);
        EXPECT_EQ(quiet.focus, plain.focus);
        EXPECT_EQ(quiet.defaults, plain.defaults);
        // Not compared with plain.told, which may also name buttons the focus only passed through.
        EXPECT_EQ(quiet.told, c.told);
        EXPECT_EQ(quiet.picture, plain.picture);
    }
}
