/*
 * Looks up a frame's help topic by scanning the index, then stores it on the frame and passes it
 * to the window around it.
 */
#include "banking/ui/FrameHelp.h"

#include "platform/dataset/ClientDataSet.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"

#include <QWidget>

int GiveFrameHelpContext(QWidget* frame, int page)
{
    ClientDataSet* index = dmMis ? dmMis->cdsHelpContext : nullptr;
    if (!frame || !index || !index->active())
        return 0;
    const QString name = frame->objectName();
    int topic = 0;
    bool onPage = false;
    const auto mark = index->bookmark();
    for (index->first(); !index->eof() && !onPage; index->next()) {
        if (index->fieldByName(QStringLiteral("FormName")).asString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        onPage = index->fieldByName(QStringLiteral("IndexNo")).asInteger() == page;
        // With rows (page 0, id 5) and (page 2, id 9), page 2 gives 9, while page 7 keeps the
        // first match, 5.
        if (topic == 0 || onPage)
            topic = index->fieldByName(QStringLiteral("FILE_ID")).asInteger();
    }
    // The scan moved the shared dataset's cursor, so its position is put back before any return.
    index->gotoBookmark(mark);
    if (topic == 0)
        return 0;
    frame->setProperty("HelpContext", topic);
    if (fmMainAcc && frame->window() == fmMainAcc)
        fmMainAcc->SetHelpContext(topic);
    else if (frame->window() != frame)
        frame->window()->setProperty("HelpContext", topic);
    return topic;
}
