/*
 * Looks a field up by name through one table shared by all datasets, keyed by two addresses: the
 * dataset's and the name's.
 */
#include "platform/dataset/FieldLookup.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QByteArray>
#include <QHash>
#include <cstring>
#include <utility>

Field& F(const ClientDataSet& dataSet, const char* name)
{
    struct Place {
        quint64 generation;
        Field* field;
        QByteArray asked; // the name as passed, to tell a reused buffer
    };
    static QHash<std::pair<const ClientDataSet*, const char*>, Place> places;
    Place& place = places[{&dataSet, name}];
    // The generation is compared before the remembered field is handed out, since a field of an
    // older generation may be gone.
    if (place.field && place.generation == dataSet.fieldsGeneration() && std::strcmp(place.asked.constData(), name) == 0)
        return *place.field;
    Field& found = dataSet.fieldByName(QString::fromLatin1(name));
    place = {dataSet.fieldsGeneration(), &found, QByteArray(name)};
    return found;
}
