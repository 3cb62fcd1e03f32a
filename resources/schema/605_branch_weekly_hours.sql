-- A branch's working week holds its hours too: one stored without its
-- weekly hours works eight hours a work day, so that its daily hours, the
-- pay runs' rates and the time sheets' day counts have what they divide by.
-- The branches stored so far without them are given them.

SET TERM ^ ;

CREATE OR ALTER TRIGGER BRANCHES_WORK_WEEK FOR BRANCHES BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (COALESCE(NEW.WEEKLY_WORK_DAYS_COUNT, 0) = 0) THEN
    BEGIN
        NEW.WEEKLY_WORK_DAYS_COUNT = 6;
        IF (COALESCE(NEW.FIRST_DAY_OF_THE_WEEK, 0) = 0) THEN
            NEW.FIRST_DAY_OF_THE_WEEK = 6;
        IF (NEW.REPORT_TO_WORK_AT IS NULL) THEN
            NEW.REPORT_TO_WORK_AT = '08:00';
        IF (NEW.REPORT_OFF_WORK_AT IS NULL) THEN
            NEW.REPORT_OFF_WORK_AT = '17:00';
    END
    IF (COALESCE(NEW.WEEKLY_HOURS, 0) = 0) THEN
        NEW.WEEKLY_HOURS = 8 * NEW.WEEKLY_WORK_DAYS_COUNT;
END^

SET TERM ; ^

UPDATE BRANCHES SET WEEKLY_HOURS = 0 WHERE WEEKLY_HOURS IS NULL OR WEEKLY_HOURS = 0;
