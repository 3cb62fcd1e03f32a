-- The sample company's customers: fourteen of the head office in Riyadh
-- and six of the Jeddah branch, companies, schools, government bodies and
-- people, all in the company currency, each with a contact person.

INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (1, 'Al Noor Trading|النور للتجارة', 'Ahmed Al-Salem|أحمد السالم', 'Olaya St 15|شارع العليا 15', 'Riyadh|الرياض', '+966115501001', '+966530001111', 'ahmed@alnoor.example', 30, 0, 1, 1, 1, 'Buyer|مشتري', 0, 1, 50000, 0, 1, 0, '31000000700003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (2, 'Riyadh Schools Co.|مدارس الرياض', 'Mona Al-Fahd|منى الفهد', 'Takhassusi St 8|شارع التخصصي 8', 'Riyadh|الرياض', '+966115501002', '+966530002222', 'mona@riyadhschools.example', 60, 0, 4, 2, 2, 'Admin manager|مديرة الإدارة', 1, 1, 120000, 0, 1, 0, '31000001400003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (3, 'Al Shifa Clinics|عيادات الشفاء', 'Hassan Al-Amri|حسن العمري', 'Al Rawabi 3|الروابي 3', 'Riyadh|الرياض', '+966115501003', '+966530003333', 'hassan@alshifa.example', 30, 0, 1, 3, 4, 'Director|مدير', 0, 1, 80000, 0, 1, 0, '31000002100003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (4, 'Ministry Office Supplies|مكتب مستلزمات الوزارة', 'Saad Al-Dosari|سعد الدوسري', 'Al Murabba 1|المربع 1', 'Riyadh|الرياض', '+966115501004', '+966530004444', 'saad@gov.example', 60, 0, 2, 5, 1, 'Procurement|المشتريات', 0, 1, 200000, 0, 1, 0, '31000002800003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (5, 'Binaa Contracting|بناء للمقاولات', 'Fahad Al-Mutairi|فهد المطيري', 'Al Faisaliah 10|الفيصلية 10', 'Riyadh|الرياض', '+966115501005', '+966530005555', 'fahad@binaa.example', 30, 0, 1, 4, 3, 'Site manager|مدير الموقع', 0, 1, 90000, 0, 1, 0, '31000003500003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (6, 'Salem Al-Qahtani|سالم القحطاني', 'Salem Al-Qahtani|سالم القحطاني', 'Al Malqa 22|الملقا 22', 'Riyadh|الرياض', '+966115501006', '+966530006666', 'salem.q@mail.example', 0, 0, 3, 1, 1, 'Owner|المالك', 0, 1, 10000, 0, 1, 0, '31000004200003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (7, 'Future Tech Est.|مؤسسة تقنية المستقبل', 'Omar Bakr|عمر بكر', 'Al Yasmin 5|الياسمين 5', 'Riyadh|الرياض', '+966115501007', '+966530007777', 'omar@futuretech.example', 30, 0, 1, 5, 3, 'IT manager|مدير التقنية', 0, 1, 60000, 0, 1, 0, '31000004900003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (8, 'Green Valley School|مدرسة الوادي الأخضر', 'Huda Al-Shehri|هدى الشهري', 'Al Nakheel 11|النخيل 11', 'Riyadh|الرياض', '+966115501008', '+966530008888', 'huda@greenvalley.example', 60, 0, 4, 2, 2, 'Principal|المديرة', 1, 1, 70000, 0, 1, 0, '31000005600003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (9, 'Najd Pharmacies|صيدليات نجد', 'Khalil Al-Harthi|خليل الحارثي', 'Al Wurud 7|الورود 7', 'Riyadh|الرياض', '+966115501009', '+966530009999', 'khalil@najdpharma.example', 30, 0, 1, 3, 4, 'Pharmacist|صيدلي', 0, 1, 75000, 0, 1, 0, '31000006300003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (10, 'Desert Rose Hotel|فندق وردة الصحراء', 'Nasser Al-Otaibi|ناصر العتيبي', 'Al Olaya 90|العليا 90', 'Riyadh|الرياض', '+966115501010', '+966530011110', 'nasser@desertrose.example', 30, 0, 1, 5, 1, 'Purchasing|المشتريات', 0, 1, 65000, 0, 1, 0, '31000007000003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (11, 'Al Majd Law Firm|مكتب المجد للمحاماة', 'Rania Haddad|رانيا حداد', 'Al Worood 3|الورود 3', 'Riyadh|الرياض', '+966115501011', '+966530012221', 'rania@almajd.example', 30, 0, 1, 5, 2, 'Office manager|مديرة المكتب', 1, 1, 40000, 0, 1, 0, '31000007700003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (12, 'Nora Al-Rashid|نورة الراشد', 'Nora Al-Rashid|نورة الراشد', 'Al Sahafa 14|الصحافة 14', 'Riyadh|الرياض', '+966115501012', '+966530013332', 'nora.r@mail.example', 0, 0, 3, 1, 2, 'Owner|المالكة', 1, 1, 8000, 0, 1, 0, '31000008400003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (13, 'Horizon Engineering|الأفق الهندسية', 'Majed Al-Ghamdi|ماجد الغامدي', 'Al Aqiq 19|العقيق 19', 'Riyadh|الرياض', '+966115501013', '+966530014443', 'majed@horizon.example', 60, 0, 1, 4, 3, 'Engineer|مهندس', 0, 1, 110000, 0, 1, 0, '31000009100003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (14, 'Capital University|الجامعة العاصمة', 'Abdullah Al-Zahrani|عبدالله الزهراني', 'University Rd|طريق الجامعة', 'Riyadh|الرياض', '+966115501014', '+966530015554', 'abdullah@capu.example', 60, 0, 2, 2, 4, 'IT director|مدير التقنية', 0, 1, 250000, 0, 1, 0, '31000009800003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (15, 'Red Sea Trading|البحر الأحمر للتجارة', 'Yousef Al-Harbi|يوسف الحربي', 'Tahlia St 12|شارع التحلية 12', 'Jeddah|جدة', '+966125501015', '+966530016665', 'yousef@redsea.example', 30, 0, 1, 1, 1, 'Buyer|مشتري', 0, 1, 70000, 0, 1, 1, '31000010500003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (16, 'Jeddah Care Hospital|مستشفى جدة كير', 'Amal Al-Juhani|أمل الجهني', 'Al Rawdah 4|الروضة 4', 'Jeddah|جدة', '+966125501016', '+966530017776', 'amal@jeddahcare.example', 60, 0, 1, 3, 4, 'Supply head|رئيسة الإمداد', 1, 1, 150000, 0, 1, 1, '31000011200003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (17, 'Corniche Cafe|مقهى الكورنيش', 'Tariq Al-Sayed|طارق السيد', 'Corniche Rd 2|طريق الكورنيش 2', 'Jeddah|جدة', '+966125501017', '+966530018887', 'tariq@corniche.example', 0, 0, 3, 1, 1, 'Owner|المالك', 0, 1, 12000, 0, 1, 1, '31000011900003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (18, 'Hejaz Academy|أكاديمية الحجاز', 'Layan Al-Maliki|ليان المالكي', 'Al Safa 16|الصفا 16', 'Jeddah|جدة', '+966125501018', '+966530019998', 'layan@hejaz.example', 60, 0, 4, 2, 2, 'Admin|الإدارة', 1, 1, 90000, 0, 1, 1, '31000012600003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (19, 'Port Logistics Co.|شركة لوجستيات الميناء', 'Waleed Al-Shamrani|وليد الشمراني', 'Port Rd 1|طريق الميناء 1', 'Jeddah|جدة', '+966125501019', '+966530021109', 'waleed@portlog.example', 30, 0, 1, 5, 1, 'Operations|العمليات', 0, 1, 85000, 0, 1, 1, '31000013300003');
INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, NET_DAYS, COD,
    CUSTOMER_KIND, CUSTOMER_FIELD, TITLE, CONTACT_JOB_TITLE, FEMALE, CURRENCY_ID, CREDIT_LIMIT, DISCOUNT, COUNTRY_CODE,
    BRANCH_ID, BUSINESS_ID)
VALUES (20, 'Al Balad Stores|محلات البلد', 'Ibrahim Al-Ansari|إبراهيم الأنصاري', 'Al Balad 9|البلد 9', 'Jeddah|جدة', '+966125501020', '+966530022220', 'ibrahim@albalad.example', 30, 0, 1, 1, 1, 'Manager|المدير', 0, 1, 45000, 0, 1, 1, '31000014000003');
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CUSTOMERS', 21);

-- The sample company's vendors: distributors, factories and services, in
-- Riyadh and Jeddah, all paid in the company currency, each with a contact
-- person.

INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (1, 'Gulf Computer Distribution|الخليج لتوزيع الحواسيب', 'Karim Nasr|كريم نصر', 'Al Suwaidi 20|السويدي 20', 'Riyadh|الرياض', '+966114402001', '+966550001313', 'karim@gulfcomp.example', 1, 0, 2, 1, 0, 30, 30, 1, 'Sales manager|مدير المبيعات', 0, 0, 500000, 1, '32000001100003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (2, 'Arabian Office Furniture|الأثاث المكتبي العربي', 'Bader Al-Ajmi|بدر العجمي', 'Al Sulay 40|السلي 40', 'Riyadh|الرياض', '+966114402002', '+966550002626', 'bader@aof.example', 1, 0, 3, 2, 0, 45, 45, 1, 'Account manager|مدير حسابات', 0, 0, 500000, 1, '32000002200003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (3, 'Paper World|عالم الورق', 'Ali Al-Saleh|علي الصالح', 'Batha 8|البطحاء 8', 'Riyadh|الرياض', '+966114402003', '+966550003939', 'ali@paperworld.example', 1, 0, 1, 3, 0, 30, 30, 1, 'Sales|المبيعات', 0, 0, 500000, 1, '32000003300003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (4, 'Smart Mobile Co.|شركة الجوال الذكي', 'Hani Mansour|هاني منصور', 'Palestine St 5|شارع فلسطين 5', 'Jeddah|جدة', '+966124402004', '+966550005252', 'hani@smartmobile.example', 1, 0, 2, 4, 0, 30, 30, 1, 'Key accounts|كبار العملاء', 0, 1, 500000, 1, '32000004400003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (5, 'Peninsula Networks|شبكات الجزيرة', 'Sami Al-Qurashi|سامي القرشي', 'Al Murabba 6|المربع 6', 'Riyadh|الرياض', '+966114402005', '+966550006565', 'sami@pennet.example', 1, 0, 2, 1, 0, 30, 30, 3, 'Engineer|مهندس', 0, 0, 500000, 1, '32000005500003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (6, 'Print Pro Supplies|برنت برو للمستلزمات', 'Lina Khoury|لينا خوري', 'Olaya St 70|شارع العليا 70', 'Riyadh|الرياض', '+966114402006', '+966550007878', 'lina@printpro.example', 1, 0, 1, 1, 0, 30, 30, 2, 'Sales|المبيعات', 1, 0, 500000, 1, '32000006600003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (7, 'Desert Furniture Factory|مصنع أثاث الصحراء', 'Zaid Al-Subaie|زيد السبيعي', 'Industrial 3|الصناعية 3', 'Riyadh|الرياض', '+966114402007', '+966550009191', 'zaid@desertff.example', 1, 0, 3, 2, 0, 60, 60, 1, 'Factory manager|مدير المصنع', 0, 0, 500000, 1, '32000007700003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (8, 'Hejaz Stationery|قرطاسية الحجاز', 'Mazen Al-Ahmadi|مازن الأحمدي', 'Al Balad 30|البلد 30', 'Jeddah|جدة', '+966124402008', '+966550010504', 'mazen@hejazst.example', 1, 0, 1, 3, 0, 30, 30, 1, 'Owner|المالك', 0, 1, 500000, 1, '32000008800003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (9, 'Eastern Electronics|الإلكترونيات الشرقية', 'Faris Al-Dossary|فارس الدوسري', 'Dammam Rd 4|طريق الدمام 4', 'Riyadh|الرياض', '+966114402009', '+966550011817', 'faris@eastel.example', 1, 0, 2, 1, 0, 45, 45, 1, 'Manager|المدير', 0, 0, 500000, 1, '32000009900003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (10, 'Fast Freight|الشحن السريع', 'Adel Al-Yami|عادل اليامي', 'Exit 18|المخرج 18', 'Riyadh|الرياض', '+966114402010', '+966550013130', 'adel@fastfreight.example', 1, 0, 1, 5, 0, 15, 15, 1, 'Dispatcher|منسق الشحن', 0, 0, 500000, 1, '32000011000003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (11, 'Tech Accessories Hub|مركز الإكسسوارات التقنية', 'Reem Al-Harbi|ريم الحربي', 'Al Hamra 7|الحمراء 7', 'Jeddah|جدة', '+966124402011', '+966550014443', 'reem@techhub.example', 1, 0, 2, 4, 0, 30, 30, 2, 'Sales|المبيعات', 1, 1, 500000, 1, '32000012100003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (12, 'Kingdom Paper Mills|مصانع ورق المملكة', 'Turki Al-Shammari|تركي الشمري', 'Kharj Rd 12|طريق الخرج 12', 'Riyadh|الرياض', '+966114402012', '+966550015756', 'turki@kpm.example', 1, 0, 3, 3, 0, 60, 60, 1, 'Sales manager|مدير المبيعات', 0, 0, 500000, 1, '32000013200003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (13, 'Vision Displays|فيجن للشاشات', 'George Haddad|جورج حداد', 'Al Malaz 9|الملز 9', 'Riyadh|الرياض', '+966114402013', '+966550017069', 'george@visiondisp.example', 1, 0, 2, 1, 0, 30, 30, 1, 'Agent|وكيل', 0, 0, 500000, 1, '32000014300003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (14, 'Al Waha Cleaning|الواحة للتنظيف', 'Samira Al-Bishi|سميرة البيشي', 'Al Rabwa 2|الربوة 2', 'Riyadh|الرياض', '+966114402014', '+966550018382', 'samira@alwaha.example', 1, 0, 1, 5, 0, 15, 15, 2, 'Supervisor|مشرفة', 1, 0, 500000, 1, '32000015400003');
INSERT INTO VENDORS (VENDOR_ID, NAME, MAIN_CONTACT, ADDRESS1, CITY, PHONE, MOBILE, EMAIL, CURRENCY_ID, SUSPENDED,
    VENDOR_KIND, VENDOR_FIELD, DISCOUNT, NET_DAYS, DUE_DAYS, TITLE, CONTACT_JOB_TITLE, FEMALE, BRANCH_ID, CREDIT_LIMIT,
    COUNTRY_CODE, BUSINUSS_ID)
VALUES (15, 'Secure Power Systems|أنظمة الطاقة الآمنة', 'Nabil Saad|نبيل سعد', 'Al Rehab 11|الرحاب 11', 'Jeddah|جدة', '+966124402015', '+966550019695', 'nabil@securepower.example', 1, 0, 2, 1, 0, 30, 30, 3, 'Engineer|مهندس', 0, 1, 500000, 1, '32000016500003');
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('VENDORS', 16);

-- One contact person of every customer (type 1) and vendor (type 2), named
-- on its record's MAIN_CONTACT.

INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (1, 1, 1, 'Ahmed|أحمد', 'Al-Salem|السالم', 1, 'Buyer|مشتري', '+966115501001', '+966530001111', 'ahmed@alnoor.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (2, 1, 2, 'Mona|منى', 'Al-Fahd|الفهد', 2, 'Admin manager|مديرة الإدارة', '+966115501002', '+966530002222', 'mona@riyadhschools.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (3, 1, 3, 'Hassan|حسن', 'Al-Amri|العمري', 4, 'Director|مدير', '+966115501003', '+966530003333', 'hassan@alshifa.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (4, 1, 4, 'Saad|سعد', 'Al-Dosari|الدوسري', 1, 'Procurement|المشتريات', '+966115501004', '+966530004444', 'saad@gov.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (5, 1, 5, 'Fahad|فهد', 'Al-Mutairi|المطيري', 3, 'Site manager|مدير الموقع', '+966115501005', '+966530005555', 'fahad@binaa.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (6, 1, 6, 'Salem|سالم', 'Al-Qahtani|القحطاني', 1, 'Owner|المالك', '+966115501006', '+966530006666', 'salem.q@mail.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (7, 1, 7, 'Omar|عمر', 'Bakr|بكر', 3, 'IT manager|مدير التقنية', '+966115501007', '+966530007777', 'omar@futuretech.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (8, 1, 8, 'Huda|هدى', 'Al-Shehri|الشهري', 2, 'Principal|المديرة', '+966115501008', '+966530008888', 'huda@greenvalley.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (9, 1, 9, 'Khalil|خليل', 'Al-Harthi|الحارثي', 4, 'Pharmacist|صيدلي', '+966115501009', '+966530009999', 'khalil@najdpharma.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (10, 1, 10, 'Nasser|ناصر', 'Al-Otaibi|العتيبي', 1, 'Purchasing|المشتريات', '+966115501010', '+966530011110', 'nasser@desertrose.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (11, 1, 11, 'Rania|رانيا', 'Haddad|حداد', 2, 'Office manager|مديرة المكتب', '+966115501011', '+966530012221', 'rania@almajd.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (12, 1, 12, 'Nora|نورة', 'Al-Rashid|الراشد', 2, 'Owner|المالكة', '+966115501012', '+966530013332', 'nora.r@mail.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (13, 1, 13, 'Majed|ماجد', 'Al-Ghamdi|الغامدي', 3, 'Engineer|مهندس', '+966115501013', '+966530014443', 'majed@horizon.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (14, 1, 14, 'Abdullah|عبدالله', 'Al-Zahrani|الزهراني', 4, 'IT director|مدير التقنية', '+966115501014', '+966530015554', 'abdullah@capu.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (15, 1, 15, 'Yousef|يوسف', 'Al-Harbi|الحربي', 1, 'Buyer|مشتري', '+966125501015', '+966530016665', 'yousef@redsea.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (16, 1, 16, 'Amal|أمل', 'Al-Juhani|الجهني', 4, 'Supply head|رئيسة الإمداد', '+966125501016', '+966530017776', 'amal@jeddahcare.example', 'Jeddah|جدة', 1, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (17, 1, 17, 'Tariq|طارق', 'Al-Sayed|السيد', 1, 'Owner|المالك', '+966125501017', '+966530018887', 'tariq@corniche.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (18, 1, 18, 'Layan|ليان', 'Al-Maliki|المالكي', 2, 'Admin|الإدارة', '+966125501018', '+966530019998', 'layan@hejaz.example', 'Jeddah|جدة', 1, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (19, 1, 19, 'Waleed|وليد', 'Al-Shamrani|الشمراني', 1, 'Operations|العمليات', '+966125501019', '+966530021109', 'waleed@portlog.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (20, 1, 20, 'Ibrahim|إبراهيم', 'Al-Ansari|الأنصاري', 1, 'Manager|المدير', '+966125501020', '+966530022220', 'ibrahim@albalad.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (21, 2, 1, 'Karim|كريم', 'Nasr|نصر', 1, 'Sales manager|مدير المبيعات', '+966114402001', '+966550001313', 'karim@gulfcomp.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (22, 2, 2, 'Bader|بدر', 'Al-Ajmi|العجمي', 1, 'Account manager|مدير حسابات', '+966114402002', '+966550002626', 'bader@aof.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (23, 2, 3, 'Ali|علي', 'Al-Saleh|الصالح', 1, 'Sales|المبيعات', '+966114402003', '+966550003939', 'ali@paperworld.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (24, 2, 4, 'Hani|هاني', 'Mansour|منصور', 1, 'Key accounts|كبار العملاء', '+966124402004', '+966550005252', 'hani@smartmobile.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (25, 2, 5, 'Sami|سامي', 'Al-Qurashi|القرشي', 3, 'Engineer|مهندس', '+966114402005', '+966550006565', 'sami@pennet.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (26, 2, 6, 'Lina|لينا', 'Khoury|خوري', 2, 'Sales|المبيعات', '+966114402006', '+966550007878', 'lina@printpro.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (27, 2, 7, 'Zaid|زيد', 'Al-Subaie|السبيعي', 1, 'Factory manager|مدير المصنع', '+966114402007', '+966550009191', 'zaid@desertff.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (28, 2, 8, 'Mazen|مازن', 'Al-Ahmadi|الأحمدي', 1, 'Owner|المالك', '+966124402008', '+966550010504', 'mazen@hejazst.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (29, 2, 9, 'Faris|فارس', 'Al-Dossary|الدوسري', 1, 'Manager|المدير', '+966114402009', '+966550011817', 'faris@eastel.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (30, 2, 10, 'Adel|عادل', 'Al-Yami|اليامي', 1, 'Dispatcher|منسق الشحن', '+966114402010', '+966550013130', 'adel@fastfreight.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (31, 2, 11, 'Reem|ريم', 'Al-Harbi|الحربي', 2, 'Sales|المبيعات', '+966124402011', '+966550014443', 'reem@techhub.example', 'Jeddah|جدة', 1, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (32, 2, 12, 'Turki|تركي', 'Al-Shammari|الشمري', 1, 'Sales manager|مدير المبيعات', '+966114402012', '+966550015756', 'turki@kpm.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (33, 2, 13, 'George|جورج', 'Haddad|حداد', 1, 'Agent|وكيل', '+966114402013', '+966550017069', 'george@visiondisp.example', 'Riyadh|الرياض', 0, 0, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (34, 2, 14, 'Samira|سميرة', 'Al-Bishi|البيشي', 2, 'Supervisor|مشرفة', '+966114402014', '+966550018382', 'samira@alwaha.example', 'Riyadh|الرياض', 0, 1, 1);
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, TITLE, JOB_TITLE, PHONE, MOBILE, E_MAIL,
    CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (35, 2, 15, 'Nabil|نبيل', 'Saad|سعد', 3, 'Engineer|مهندس', '+966124402015', '+966550019695', 'nabil@securepower.example', 'Jeddah|جدة', 1, 0, 1);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CONTACTS', 36);
