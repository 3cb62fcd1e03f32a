#include "platform/dataset/FieldLookup.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QHash>
#include <utility>

Field& F(const ClientDataSet& dataSet, const char* name)
{
    struct Place {
        int index;
        Field* field;
        QString fieldName;
    };
    static QHash<std::pair<const ClientDataSet*, const char*>, Place> places;
    Place& place = places[{&dataSet, name}];
    if (place.field && place.index < dataSet.fieldCount() && &dataSet.field(place.index) == place.field
        && place.field->fieldName() == place.fieldName
        && place.fieldName.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
        return *place.field;
    Field& found = dataSet.fieldByName(QString::fromLatin1(name));
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (&dataSet.field(i) == &found)
            place = {i, &found, found.fieldName()};
    return found;
}
