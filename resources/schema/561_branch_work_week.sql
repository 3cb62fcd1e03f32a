-- Every branch has a working week: one stored without its weekly work days
-- works six days from Saturday (FIRST_DAY_OF_THE_WEEK 6, where none is
-- given), reporting at 08:00 and leaving at 17:00 where those are not set.
-- Its weekend (the days before its first work day) then shows in the
-- working calendar, the time sheets and the month grid, whatever wrote the
-- branch.

SET TERM ^ ;

CREATE TRIGGER BRANCHES_WORK_WEEK FOR BRANCHES BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (COALESCE(NEW.WEEKLY_WORK_DAYS_COUNT, 0) <> 0) THEN
        EXIT;
    NEW.WEEKLY_WORK_DAYS_COUNT = 6;
    IF (COALESCE(NEW.FIRST_DAY_OF_THE_WEEK, 0) = 0) THEN
        NEW.FIRST_DAY_OF_THE_WEEK = 6;
    IF (NEW.REPORT_TO_WORK_AT IS NULL) THEN
        NEW.REPORT_TO_WORK_AT = '08:00';
    IF (NEW.REPORT_OFF_WORK_AT IS NULL) THEN
        NEW.REPORT_OFF_WORK_AT = '17:00';
END^

SET TERM ; ^

UPDATE BRANCHES SET WEEKLY_WORK_DAYS_COUNT = 0 WHERE WEEKLY_WORK_DAYS_COUNT IS NULL OR WEEKLY_WORK_DAYS_COUNT = 0;
