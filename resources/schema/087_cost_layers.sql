-- Numbers of cost layers and of drawings from them: taken from generators,
-- so that two workstations adding layers or drawing at the same moment get
-- different numbers, still unique and rising.
CREATE SEQUENCE INVENTORY_PART_COST_ENTRY;
CREATE SEQUENCE INVENTORY_COST_DRAWING_ENTRY;
