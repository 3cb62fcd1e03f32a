#pragma once

#include "sales/ui/DocListFrame.h"

// The common part of the bank and currency lists: New and Edit open the
// record frame (detailFrame) beside the list in the workbook, and in the
// innermost modal host elsewhere; Close leaves the workbook's frames or
// closes the host.
class TRecordListFrame : public TDocListFrame {
    Q_OBJECT
public:
    TRecordListFrame(ClientDataSet& records, int detailCommand, const char* detailFrame, QWidget* owner);

    void btnNewClick() override;
    void btnEditClick() override;
    void btnBackClick();

protected:
    void ShowDetail() override;
    // The member's columns and buttons are in: the list opened and, in
    // Arabic, the frame's language switched.
    void finishList();
    // The host the member's own windows go into: the innermost one.
    static class TfmHost* currentHost();

private:
    bool inWorkbook() const;
    QString m_detailFrame;
};
