-- The sample company's shared options (GLOBAL_CONFIG_DATA) and the one
-- text they refer to: the date display pattern, string -2.

INSERT INTO GLOBAL_CONFIG_STRINGS (CODE, DESCRIPTION) VALUES (-2, 'D/M/Y');

INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('WarnForTransEntryB4', 30, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('WarnForTransEntryAfter', 7, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('ErrorForTransEntryB4', 365, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('ErrorForTransEntryAfter', 30, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UserBranchAccountsOnly', 1, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('AllowPostingToLastYear', 1, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UseCreaterRecordPeriod', 1, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UseOriginalDateFormat', 1, 5);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('DateDispFormat', -2, 5);
-- Time entry by the payroll users (the three bits of the time-sheet option):
-- the main window's Pay Periods opens the payroll checks window. Regular Time
-- Recording stays open at any value of the row: every sample login holds the
-- time-entry rights, and one below the global level sees his own row alone
-- there. Only 1 would let an employee without those rights record, and 1
-- closes Pay Periods.
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('PersonalTimeSheet', 7, 0);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('PersonalLeavRequest', 0, 0);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('DoubleTimeForHolidaysWork', 0, 0);
-- 1 January 2024 as a day number. The sample company trades in riyals
-- only: its customer card makes the start look at the exchange rates, so the
-- interval is the longest one (no rates fetched at start).
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UpdatingXchngRate', 45292, 32767);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('SetupCompDemo', 1, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('SetupLanguage', 0, 1);
-- Its payroll is set up (grades, heads, the employees' heads and leaves).
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('InitialPayroll', 1, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('FirstTimeToRun', 0, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('ApplicIniLevel', 5, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('BackupPeriod', 1, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('BackupSets', 3, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('AutoBackup', 1, 1);
INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('LogErrors', 1, 1);
