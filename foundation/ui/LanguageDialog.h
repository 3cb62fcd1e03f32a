#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QPushButton;
#include <functional>

// A dialog that brings itself to the interface language each time it is
// shown and takes the language message (FormLanguage). With resetGrids set,
// the message's way back to English also puts every grid that does not
// select whole rows on the field of its first column.
class LanguageDialog : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    explicit LanguageDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

    bool resetGrids = false;
};

// Runs what a button or an edit of a form asked and tells whether it went
// through: a failure's message is shown translated in an error box through
// the dialog seam (an abort stays silent), so that no exception goes back
// into Qt's event handling.
bool runFormAction(const std::function<void()>& action);
// Each click of a frame's record button runs its action as runFormAction
// does, the focus passing over the buttons the action enables and disables
// without each one taking it (FocusOverButtons).
void connectRecordButton(QPushButton* button, QWidget* frame, std::function<void()> action);

// A caption that a form sets while it runs (a window title, a label): its
// text in the interface language through the caption dictionary, since the
// form language switch translates only what the form held when it switched.
QString captionText(const QString& english);
