#pragma once

#include "tests/app/Road.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// What the road test files share: both languages a road runs in, the
// language in a test's name, the sample book's names as shown.
namespace RoadLanguages {

inline std::string languageName(Road::Language language)
{
    return language == Road::Language::Arabic ? "Arabic" : "English";
}

inline const ::testing::internal::ValueArray<Road::Language, Road::Language> BothLanguages =
    ::testing::Values(Road::Language::English, Road::Language::Arabic);

// The sample book's names as the road's language shows them: named("Jeddah
// warehouse", "مستودع جدة").
inline auto sampleNames(const Road& road)
{
    return [arabic = road.arabic()](const char* english, const char* arabicName) {
        return arabic ? QString::fromUtf8(arabicName) : QString::fromLatin1(english);
    };
}

// An amount as a screen shows it, in cents, whatever its digits and its
// thousands separators.
inline qint64 centsShown(const QString& text)
{
    QString whole, fraction;
    bool inFraction = false;
    for (const QChar c : text) {
        if (c == u'.' || c == QChar(0x066B))
            inFraction = true;
        else if (c.digitValue() >= 0)
            (inFraction ? fraction : whole) += QString::number(c.digitValue());
    }
    return whole.toLongLong() * 100 + fraction.leftJustified(2, u'0').left(2).toLongLong();
}

// The texts with Latin words the windows the road read (readLatin) showed,
// other than the program's and the file formats' names, the codes (a word
// with digits, direction marks aside: a document's reference, a part number),
// mail addresses and the texts the road typed itself: on an Arabic road,
// English left on the screen.
inline QStringList englishShown(const Road& road, const QStringList& typed = {})
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}")),
        code(QStringLiteral("\\S+@\\S+|[\\w-]*\\d[\\w-]*")),
        marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    static const QStringList names{QStringLiteral("QUILLMERE"), QStringLiteral("PDF"), QStringLiteral("HTML")};
    QStringList found;
    for (const QString& text : road.latinTexts()) {
        bool english = false;
        for (auto it = word.globalMatch(QString(text).remove(marks).remove(code)); it.hasNext() && !english;) {
            const QString captured = it.next().captured();
            english = !names.contains(captured) && !std::any_of(typed.begin(), typed.end(), [&](const QString& t) { return t.contains(captured); });
        }
        if (english)
            found << text;
    }
    return found;
}

// The texts in the other language the windows the road read (readLatin)
// showed: on an Arabic road, English left on the screen (englishShown); on
// an English road, any text with Arabic letters (the English sample book
// and the English interface hold none).
inline QStringList otherLanguageShown(const Road& road, const QStringList& typed = {})
{
    return road.arabic() ? englishShown(road, typed) : road.arabicTexts();
}

}
