// The declaration of QPixmapCache::totalUsed, which Qt gives its own tests.
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>

#include "foundation/ui/ProgramIcon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// The workbook's and the report book's backgrounds draw the program's
// picture at each paint: drawn again at the size it was drawn at, it is
// found among the pictures already drawn, not drawn and kept once more
// (each a whole picture, 1.4 MB at 600 pixels, kept until the shared
// picture cache is full).
TEST(ProgramIcon, ItsPictureDrawnAgainAtOneSizeIsKeptOnce)
{
    QPixmapCache::clear();
    QImage canvas(600, 600, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&canvas] {
        QPainter painter(&canvas);
        ProgramIcon().paint(&painter, canvas.rect());
    };
    draw();
    const int once = QPixmapCache::totalUsed();
    for (int again = 0; again < 3; ++again)
        draw();
    EXPECT_EQ(QPixmapCache::totalUsed(), once);
}
