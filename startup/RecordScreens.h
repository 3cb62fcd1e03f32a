#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ClientDataSet;

// The windows the record utilities of the first data module show, reached
// without widgets: the program installs the real windows
// (startup/ui/RecordScreensUi.h), tests a script. Questions go through the
// dialog seam instead.
class RecordScreens {
public:
    virtual ~RecordScreens() = default;

    // The generic grid window over records, modal, with the caption, a text
    // above the grid (none when empty) and the window's height in pixels (0:
    // its own). The record current when it closes is the one the user chose.
    virtual void showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height) = 0;
    // The arrangement window: the user puts the items in another order or
    // leaves some out; the items as arranged, or nullopt when cancelled.
    virtual std::optional<QStringList> arrangeList(const QStringList& items, const QString& caption) = 0;
    // The text on the clipboard.
    virtual QString clipboardText() = 0;
    // The progress window of a long loop: shown with its number of steps,
    // stepped once per item, closed at the end.
    virtual void progressStart(int steps) = 0;
    virtual void progressStep() = 0;
    virtual void progressEnd() = 0;

    // The process-wide windows; AppError when none are installed.
    static RecordScreens& instance();
    // Installs screens and returns the ones they replace (may be null).
    static std::unique_ptr<RecordScreens> install(std::unique_ptr<RecordScreens> screens);
};
