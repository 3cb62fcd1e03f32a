#pragma once

class ClientDataSet;
class Field;

// What changed in a dataset, for the screens that show it.
enum class DataSetEvent {
    Opened,         // the dataset became active
    Closed,         // the dataset became inactive
    DataSetChanged, // rows came, went or moved (post, delete, filter, order, range, load)
    RecordChanged,  // the current record's values changed as a whole (cancel, refresh)
    FieldChanged,   // one field of the current record changed (the field is given)
    Scrolled,       // another record became current
    StateChanged,   // browse, edit, insert; read-only switched
    LayoutChanged,  // fields added, removed or relabelled; given a field, that one alone relabelled, shown or hidden
    UpdateRecord,   // a post begins: controls write their pending edits into the fields now
};

// A listener for a dataset's changes: the screen layer's data sources and
// table models implement it. Calls arrive synchronously and in order;
// between disableControls() and enableControls() none arrive, and the last enableControls() sends
// one DataSetChanged (after one LayoutChanged when the fields changed). An observer must not remove
// itself or another observer while it is being called.
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetChanged(ClientDataSet& dataSet, DataSetEvent event, const Field* field) = 0;
};
