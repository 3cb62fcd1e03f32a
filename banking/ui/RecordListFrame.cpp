/*
 * Sends a list's New, Edit and Close to wherever the frame is shown. Inside the workbook it uses
 * the inherited command route; elsewhere it works with the modal host, entering the detail frame
 * by name and closing by a message. A derived constructor adds its columns and buttons and then
 * calls finishList.
 */
#include "banking/ui/RecordListFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameMessages.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"

#include <QCoreApplication>
#include <QPushButton>

TRecordListFrame::TRecordListFrame(ClientDataSet& records, int detailCommand, const char* detailFrame, QWidget* owner)
    : TDocListFrame(records, detailCommand, owner), m_detailFrame(QString::fromLatin1(detailFrame))
{
    // Close is Back here: it leaves the workbook's frames or the host.
    btnClose->disconnect(this);
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
}

void TRecordListFrame::finishList()
{
    ClientDataSet& list = DataSet();
    if (!list.active())
        list.open();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfmHost* TRecordListFrame::currentHost()
{
    // A nested host takes precedence, so a record opens in the innermost window; the result may be
    // null, and ShowDetail then does nothing.
    return NestedHost ? NestedHost : fmHost;
}

bool TRecordListFrame::inWorkbook() const
{
    return fmMainAcc && window() == fmMainAcc;
}

void TRecordListFrame::ShowDetail()
{
    if (inWorkbook())
        TDocListFrame::ShowDetail();
    else if (TfmHost* host = currentHost())
        host->Enter(m_detailFrame, -1, QString());
}

void TRecordListFrame::btnNewClick()
{
    OpenRecord(true);
}

void TRecordListFrame::btnEditClick()
{
    OpenRecord(false);
}

void TRecordListFrame::btnBackClick()
{
    if (inWorkbook()) {
        SendCommand(SalesUi::CloseFramesCommand);
        return;
    }
    // Skipped when the frame is its own window, as there is no host to close.
    if (QWidget* host = window(); host != this)
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    QCoreApplication::processEvents();
}
