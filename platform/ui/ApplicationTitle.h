#pragma once

class QString;

// The application's title: the name of the program for the user (its
// task-bar entry and the caption of message boxes that bring none of their
// own). Unlike Qt's application display name, it is not added to the title
// of every window, so a dialog keeps its own short title.
void setApplicationTitle(const QString& title);
// The title set last; empty until one is set.
QString applicationTitle();
