-- The sample company's salary heads: the basic salary by daily attendance,
-- a housing allowance of 25 percent of the fixed basic pay, the social
-- insurance (the employee's 9 percent and the employer's 11 percent), an
-- advance deduction of a flat amount, and overtime paid 50 for every 8
-- overtime hours.
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, COMPUTE_ON, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (1, 'Basic salary|الراتب الأساسي', 2, 1, 1, 1, 0, 1, 1, 1, 1, 0);
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (2, 'Housing allowance|بدل السكن', 2, 2, 2, 25, 1, 0, 1, 1, 0);
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (3, 'Social insurance, employee share|التأمينات الاجتماعية، حصة الموظف', 3, 2, 2, 9, 1, 0, 0, 1, 1);
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (4, 'Social insurance, employer share|التأمينات الاجتماعية، حصة صاحب العمل', 4, 2, 2, 11, 1, 0, 0, 1, 0);
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (5, 'Advance deduction|خصم السلفة', 1, 2, 1, 0, 1, 0, 0, 1, 0);
INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, COMPUTE_ON, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (6, 'Overtime by hour limit|العمل الإضافي بحد الساعات', 2, 3, 5, 1, 0, 1, 0, 1, 1, 0);
INSERT INTO PA_EARNNING_CALCULATIONS (EARNING_CALC_ID, HEAD_ID, FROM_AMOUNT, UPTO_AMOUNT, AMOUNT_VALUE, FLAT_AMOUNT,
                                      SOURCES_OPERATIONS)
    VALUES (1, 6, 0, NULL, 50, 0, '8: hour limit to meet for earning the amount for every limit occurance');
-- The social insurance is not paid through the payroll's own accounts: the
-- shares are owed on salaries payable, the employer's share charged to the
-- salaries and wages.
UPDATE PA_SALARY_HEADS SET LIABILITY_FINAN_CATID = 2200 WHERE HEAD_ID IN (3, 4);
UPDATE PA_SALARY_HEADS SET EXPENSE_FINAN_CATID = 4200 WHERE HEAD_ID = 4;
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PA_SALARY_HEADS', 7);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PA_EARNNING_CALCULATIONS', 2);
