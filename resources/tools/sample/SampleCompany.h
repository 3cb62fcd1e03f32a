#pragma once

// The sample company's year of business, entered by its branch managers
// through the program's data modules over the book dmMis is connected to
// (see SampleModules): each branch stocks its warehouse from the usual
// vendors and sells to its customers month by month, replenishing what runs
// low at the vendors' rising prices; at the end a purchase order and a sale
// order stay open, a customer returns goods (a credit note) and goods go
// back to a vendor (a debit memo). Every month but the last is closed. The
// year is the book's fiscal year, from 1 January to the day the image is
// built, so that no document lies ahead of its first user. The same every
// build of a day, in both languages. The program's questions meet the
// answers of SampleDialogs.
void buildSampleCompany();
