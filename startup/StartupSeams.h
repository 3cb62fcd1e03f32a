#pragma once

#include <QString>

class TdmMis;

// Steps of start-up that later work fills in. Each does the least that
// lets start-up run today; its comment says what it will do.

// The online update check (CheckForUpdates) with the application's
// identifier: the folder of an update to install, or empty.
QString CheckOnlineUpdate();
