#pragma once

#include <functional>

// Runs what a user's click, key or edit asked of a dataset and tells whether
// it went through. A failure is shown through the dialog seam as an error
// (an abort stays silent); no exception goes back into Qt's event handling.
// The data-aware controls and the table model catch here and nowhere else.
bool runUserAction(const std::function<void()>& action);
