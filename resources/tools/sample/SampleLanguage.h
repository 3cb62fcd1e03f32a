#pragma once

class DbConnection;

// The seed scripts write every text of the sample company in both
// languages, English first, as "English|عربي" ("Riyadh|الرياض"); each
// language's image keeps its own half, trimmed, in every text column of
// every table of the book. Texts without the bar are left as they are.
enum class SampleLanguage { English, Arabic };

void keepLanguageHalf(DbConnection& book, SampleLanguage language);

// The bar between the halves.
inline constexpr char16_t LanguageBar = u'|';
