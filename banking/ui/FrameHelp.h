#pragma once

class QWidget;

// The help topic of a frame from the help index (dmMis->cdsHelpContext):
// the FILE_ID of the row whose FormName is the frame's object name (any
// letter case); when several rows name the frame, the one whose IndexNo is
// `page` (the page shown), else the first. The topic becomes the frame's
// "HelpContext" and goes to the window that shows the frame: the workbook's
// help context there, else the host's "HelpContext". 0 (and nothing given)
// when the index is not loaded or names no row for the frame.
int GiveFrameHelpContext(QWidget* frame, int page = -1);
