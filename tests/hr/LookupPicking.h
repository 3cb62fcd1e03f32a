#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// The row of the lookup's list whose CODE is `code`, picked as the user
// does: the list opened, the row reached and Enter pressed.
inline void pickCode(DBLookupComboBox* box, int code)
{
    ClientDataSet& rows = *box->listSource()->dataSet();
    int row = -1;
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        if (rows.valueAt(recNo, rows.fieldByName(QStringLiteral("CODE"))).toInt() == code)
            row = recNo - 1;
    ASSERT_GE(row, 0) << code;
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}
