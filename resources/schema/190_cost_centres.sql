-- Cost centres are numbered from 1001: the numbers up to 1000 are the
-- card currencies' costs (the ISO currency number), which the cost-centre
-- lists never show. A counter left below 1001 is raised.
UPDATE KEYS SET NEW_KEY = 1001 WHERE TABLE_NAME = 'COSTS' AND COALESCE(NEW_KEY, 0) < 1001;
