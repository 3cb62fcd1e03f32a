-- The accounting settings of both sample branches: the income calculation
-- (by percentage of income, the employees' commission computed before the
-- income tax; the sample company accrues no income tax, so its rate is 0),
-- the company's mail account sending for both, and the minimum hourly wage.
-- Their currency (the company's, 1), working week and overheads are in
-- 010_organisation.sql.
UPDATE BRANCHES SET INCOME_TAX_RATE = 0, EMP_COMMISION_PERCENT = 2, REMOVE_COMMISION_FROM_INCOME = 0,
                    REMOVE_INCOME_TAX_FROM_INCOME = 0, CALC_COMMISION_BEF_INC_TAX = 1, NOL_TAX_REGAIN = 0,
                    INCOME_TAX_METHOD = 1, EMAIL_PORT = 0, MINMUM_HOURLY_WAGE = 15
WHERE BRANCH_ID = 0;
UPDATE BRANCHES SET INCOME_TAX_RATE = 0, EMP_COMMISION_PERCENT = 3, REMOVE_COMMISION_FROM_INCOME = 0,
                    REMOVE_INCOME_TAX_FROM_INCOME = 0, CALC_COMMISION_BEF_INC_TAX = 1, NOL_TAX_REGAIN = 0,
                    INCOME_TAX_METHOD = 1, EMAIL_PORT = 0, MINMUM_HOURLY_WAGE = 15
WHERE BRANCH_ID = 1;
