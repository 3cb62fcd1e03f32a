-- Numbers of cost layers and of drawings from them: taken from generators,
-- so that two workstations adding layers or drawing at the same moment get
-- different numbers, still unique and rising.
CREATE SEQUENCE INVENTORY_PART_COST_ENTRY;
CREATE SEQUENCE INVENTORY_COST_DRAWING_ENTRY;
-- Every employee who moves stock takes numbers from them.
GRANT USAGE ON SEQUENCE INVENTORY_PART_COST_ENTRY TO PUBLIC;
GRANT USAGE ON SEQUENCE INVENTORY_COST_DRAWING_ENTRY TO PUBLIC;
