#pragma once

#include "foundation/ui/SelectRecordForm.h"

class QPoint;

// The record picker of the document frames: the one-column pick list of
// TfmSelectRecord as a small borderless window that stays on top, without
// buttons, opened where the user double clicked (placeAt). A double click
// on a row or Enter chooses it, Esc closes without a choice; DoSelect and
// Selected work as in the pick list.
class TfmPosSelect : public TfmSelectRecord {
    Q_OBJECT

public:
    explicit TfmPosSelect(QWidget* parent = nullptr);
    ~TfmPosSelect() override;

    // The window's top left corner at the global point (the mouse pointer
    // by default), moved so that the window stays on that point's screen.
    void placeAt(const QPoint& global);
    void placeAtPointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
