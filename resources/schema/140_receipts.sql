-- What the material receipts' posting needs beyond the purchasing tables.
--
-- INCREASE_PART_STOCK: the stock layers of a part in a store (STORE_PARTS:
-- STOCK1..STOCK3 with COST1..COST3) take a received quantity QTY at the
-- unit cost LASTCOST. METHOD 1 averages everything in layer 1; METHOD 3
-- (last in first out) adds to the newest layer that holds stock (over
-- 0.01) when its cost is the same, re-averages the third layer, or opens
-- the next layer; any other METHOD (first in first out, over 0.1 counts as
-- holding stock) adds to the newest filled layer of the same cost, or
-- opens the next one. Two costs are the same when they differ by less than
-- 0.01. PART_COST answers the cost of the layer that took the quantity (-1
-- when nothing changed). Each update names the values it read, so a layer
-- changed meanwhile by another transaction is left alone; a part without a
-- row in the store keeps no layers. It holds no rights of its own: it reads
-- and changes STORE_PARTS with the caller's, so a user who may not change
-- the stock himself cannot change it through the procedure either.

SET TERM ^ ;

CREATE PROCEDURE INCREASE_PART_STOCK (
    PARTID BIGINT,
    STOREID SMALLINT,
    QTY NUMERIC(18,4),
    LASTCOST NUMERIC(18,4),
    METHOD SMALLINT)
RETURNS (PART_COST NUMERIC(18,4))
AS
DECLARE VARIABLE S1 NUMERIC(18,4);
DECLARE VARIABLE S2 NUMERIC(18,4);
DECLARE VARIABLE S3 NUMERIC(18,4);
DECLARE VARIABLE C1 NUMERIC(18,4);
DECLARE VARIABLE C2 NUMERIC(18,4);
DECLARE VARIABLE C3 NUMERIC(18,4);
DECLARE VARIABLE O1 NUMERIC(18,4);
DECLARE VARIABLE O2 NUMERIC(18,4);
DECLARE VARIABLE O3 NUMERIC(18,4);
DECLARE VARIABLE P1 NUMERIC(18,4);
DECLARE VARIABLE P2 NUMERIC(18,4);
DECLARE VARIABLE P3 NUMERIC(18,4);
DECLARE VARIABLE N1 NUMERIC(18,4);
DECLARE VARIABLE N2 NUMERIC(18,4);
DECLARE VARIABLE N3 NUMERIC(18,4);
DECLARE VARIABLE K1 NUMERIC(18,4);
DECLARE VARIABLE K2 NUMERIC(18,4);
DECLARE VARIABLE K3 NUMERIC(18,4);
DECLARE VARIABLE EMPTY_BELOW NUMERIC(18,4);
DECLARE VARIABLE FOUND SMALLINT;
BEGIN
    PART_COST = -1;
    FOUND = 0;
    FOR SELECT STOCK1, STOCK2, STOCK3, COST1, COST2, COST3 FROM STORE_PARTS
        WHERE PART_ID = :PARTID AND STORE_ID = :STOREID
        INTO :O1, :O2, :O3, :P1, :P2, :P3
    DO
        FOUND = 1;
    IF (FOUND = 0) THEN
        EXIT;
    S1 = COALESCE(O1, 0);
    S2 = COALESCE(O2, 0);
    S3 = COALESCE(O3, 0);
    C1 = COALESCE(P1, 0);
    C2 = COALESCE(P2, 0);
    C3 = COALESCE(P3, 0);
    N1 = S1; N2 = S2; N3 = S3;
    K1 = C1; K2 = C2; K3 = C3;
    IF (METHOD = 1) THEN
    BEGIN
        N1 = S1 + QTY;
        IF (N1 = 0) THEN
            K1 = LASTCOST;
        ELSE
            K1 = CAST((CAST(S1 AS DOUBLE PRECISION) * C1 + CAST(QTY AS DOUBLE PRECISION) * LASTCOST) / N1 AS NUMERIC(18,4));
        PART_COST = K1;
    END
    ELSE
    BEGIN
        EMPTY_BELOW = 0.1;
        IF (METHOD = 3) THEN
            EMPTY_BELOW = 0.01;
        IF (METHOD = 3 AND S3 > EMPTY_BELOW OR METHOD <> 3 AND S1 > EMPTY_BELOW AND S2 > EMPTY_BELOW AND S3 > EMPTY_BELOW) THEN
        BEGIN
            N3 = S3 + QTY;
            IF (ABS(LASTCOST - C3) < 0.01) THEN
                K3 = C3;
            ELSE IF (N3 = 0) THEN
                K3 = LASTCOST;
            ELSE
                K3 = CAST((CAST(S3 AS DOUBLE PRECISION) * C3 + CAST(QTY AS DOUBLE PRECISION) * LASTCOST) / N3 AS NUMERIC(18,4));
            PART_COST = K3;
        END
        ELSE IF (METHOD = 3 AND S2 > EMPTY_BELOW OR METHOD <> 3 AND S1 > EMPTY_BELOW AND S2 > EMPTY_BELOW) THEN
        BEGIN
            IF (ABS(LASTCOST - C2) < 0.01) THEN
            BEGIN
                N2 = S2 + QTY;
                PART_COST = C2;
            END
            ELSE
            BEGIN
                N3 = QTY;
                K3 = LASTCOST;
                PART_COST = LASTCOST;
            END
        END
        ELSE IF (S1 > EMPTY_BELOW) THEN
        BEGIN
            IF (ABS(LASTCOST - C1) < 0.01) THEN
            BEGIN
                N1 = S1 + QTY;
                PART_COST = C1;
            END
            ELSE
            BEGIN
                N2 = QTY;
                K2 = LASTCOST;
                PART_COST = LASTCOST;
            END
        END
        ELSE
        BEGIN
            N1 = QTY;
            K1 = LASTCOST;
            PART_COST = LASTCOST;
        END
    END
    UPDATE STORE_PARTS SET STOCK1 = :N1, STOCK2 = :N2, STOCK3 = :N3, COST1 = :K1, COST2 = :K2, COST3 = :K3
        WHERE PART_ID = :PARTID AND STORE_ID = :STOREID
          AND STOCK1 IS NOT DISTINCT FROM :O1 AND STOCK2 IS NOT DISTINCT FROM :O2 AND STOCK3 IS NOT DISTINCT FROM :O3
          AND COST1 IS NOT DISTINCT FROM :P1 AND COST2 IS NOT DISTINCT FROM :P2 AND COST3 IS NOT DISTINCT FROM :P3;
    IF (ROW_COUNT = 0) THEN
        PART_COST = -1;
END^

SET TERM ; ^
