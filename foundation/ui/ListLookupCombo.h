#pragma once

#include "platform/ui/DbControls.h"

// A lookup combo bound to no field: it lists the rows of its list source's
// dataset (listField shown, keyField the key) and keeps the row the user
// chooses. With movesList, choosing also moves the list dataset to that row.
class ListLookupCombo : public DBLookupComboBox {
    Q_OBJECT

public:
    explicit ListLookupCombo(QWidget* parent = nullptr);

    bool movesList() const { return m_movesList; }
    void setMovesList(bool moves) { m_movesList = moves; }
    // Shows the row of that key (and moves the list there with movesList);
    // none when the key is null or not listed.
    void setKeyValue(const QVariant& key);

private:
    bool m_movesList = false;
};
