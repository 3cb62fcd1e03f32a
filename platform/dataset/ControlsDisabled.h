#pragma once

#include "platform/dataset/ClientDataSet.h"

// Internal to platform/dataset: screens hear of the rows a routine changes
// once, when it is done.
class ControlsDisabled {
public:
    explicit ControlsDisabled(ClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    ClientDataSet& m_dataSet;
};
