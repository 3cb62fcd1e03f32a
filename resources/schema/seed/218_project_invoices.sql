-- The sample project is built for a customer, who is billed for it; a task
-- of the steel frame's team, its hours still to be turned into time
-- recording.
UPDATE PROJECTS SET CUSTOMER_ID = 1 WHERE PROJECT_ID = 1;

INSERT INTO TASKS (TASK_ID, JOB_ID, DESCRIPTION, EMPLOYEE_ID, PLANNEER_ID, ESTIMATED_HOURS, ACTUAL_HOURS, STARTED_AT, CLOSED_AT,
                   BRANCH_ID, POSTED)
    VALUES (1, 2, 'Steel frame survey|مسح الهيكل المعدني', 1, 1, 16, 12,
            DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE),
            DATEADD(3 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE), 0, 0);
UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('TASKS', 2) MATCHING (TABLE_NAME);
