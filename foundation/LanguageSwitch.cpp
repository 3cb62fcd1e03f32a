/*
 * Keeps one program-wide list of callbacks, each dropped once its owner object is destroyed.
 */
#include "foundation/LanguageSwitch.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace {
struct Step {
    QPointer<QObject> owner;
    std::function<void()> run;
};

QList<Step>& steps()
{
    static QList<Step> all;
    return all;
}
}

void AddLanguageSwitchStep(QObject* owner, std::function<void()> step)
{
    steps().append({owner, std::move(step)});
}

void RunLanguageSwitchSteps()
{
    steps().removeIf([](const Step& step) { return step.owner.isNull(); });
    // Runs over a copy, so a step may add steps, which wait for the next switch, or destroy
    // owners.
    const QList<Step> due = steps();
    for (const Step& step : due)
        if (!step.owner.isNull())
            step.run();
}
