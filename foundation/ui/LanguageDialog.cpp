/*
 * Passes a dialog's show and custom events to the language switch, and holds the helpers that
 * forms use to run actions and translate captions. connectRecordButton runs its action through
 * runFormAction, so failures end in one place.
 */
#include "foundation/ui/LanguageDialog.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FocusOverButtons.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/FrameMessages.h"

#include <QPushButton>
#include <QShowEvent>

LanguageDialog::LanguageDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void LanguageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onShow(this, event);
}

void LanguageDialog::customEvent(QEvent* event)
{
    if (!handleEvent(this, event)) {
        QDialog::customEvent(event);
        return;
    }
    if (!resetGrids || FormLanguageIsArabic)
        return;
    for (DBGrid* grid : findChildren<DBGrid*>()) {
        // Index 0 needs at least one column, so a grid still without columns is passed over.
        if (!(grid->options() & DBGrid::Option::RowSelect) && grid->columns().count() > 0)
            grid->setSelectedIndex(0);
    }
}

bool runFormAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const AbortError&) {
        return false;
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, ShownErrorText(error.message()));
        return false;
    }
}

void connectRecordButton(QPushButton* button, QWidget* frame, std::function<void()> action)
{
    // The frame is the connection's context object, so Qt drops the connection when the frame is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, frame, [frame, action = std::move(action)] {
        const FocusOverButtons quiet(frame->window());
        runFormAction(action);
    });
}

QString captionText(const QString& english)
{
    return ArabicMode ? TranslateCaption(english) : english;
}
