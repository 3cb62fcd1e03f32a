/*
 * Keeps one process-wide list of guarded pointers to data modules, finds a module by the object
 * name it has now, and from there a dataset among its children.
 */
#include "shell/ShellModules.h"

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace {
QList<QPointer<QObject>>& modules()
{
    static QList<QPointer<QObject>> list;
    return list;
}
}

namespace ShellModules {

void Register(QObject* module)
{
    if (QObject* old = Module(module->objectName()))
        Unregister(old);
    modules().append(module);
}

void Unregister(QObject* module)
{
    // Entries whose object is already destroyed go too: QPointer has turned them null. The list
    // owns nothing.
    modules().removeIf([module](const QPointer<QObject>& m) { return m.isNull() || m.data() == module; });
}

QObject* Module(const QString& name)
{
    for (const QPointer<QObject>& module : std::as_const(modules())) {
        if (module && module->objectName() == name)
            return module.data();
    }
    return nullptr;
}

ClientDataSet* DataSet(const QString& module, const QString& name)
{
    QObject* owner = Module(module);
    return owner ? owner->findChild<ClientDataSet*>(name) : nullptr;
}

}
