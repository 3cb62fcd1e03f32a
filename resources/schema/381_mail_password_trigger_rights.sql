-- A deleted employee or branch takes his mail password along: the triggers
-- that delete it find the row by its owner, which needs the right to read
-- the table as well as to delete from it. Without it a manager could delete
-- no branch and no employee.
GRANT SELECT ON MAIL_PASSWORDS TO TRIGGER EMPLOYEES_MAIL_PASSWORD;
GRANT SELECT ON MAIL_PASSWORDS TO TRIGGER BRANCHES_MAIL_PASSWORD;
