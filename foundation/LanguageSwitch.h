#pragma once

#include <functional>

class QObject;

// What the data modules redo when the user switches the interface language
// during a session: texts their datasets worked out once, in the language
// of the moment (the list rows' kept calculations), are worked out again.
// A step goes with its owner.
void AddLanguageSwitchStep(QObject* owner, std::function<void()> step);
// Runs the steps of the owners still there, in the order they were added.
void RunLanguageSwitchSteps();
