#pragma once

class ClientDataSet;
class Field;

// The dataset's field of that name (Latin-1; "Field 'X' not found" when it
// has none): the data modules' short field access. The place of the field
// found is remembered for the dataset and the name, so that a calculation
// reading fields row after row does not search the field list each time;
// it is given again while the dataset's fields stay as they were
// (ClientDataSet::fieldsGeneration) and the name is the same (a name passed
// in the same buffer as another one is searched again).
Field& F(const ClientDataSet& dataSet, const char* name);
