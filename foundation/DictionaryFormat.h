#pragma once

// The two translation dictionaries: client-dataset data packets, one row per
// English text with its Arabic text, each field a text of `width`
// characters. The build makes them in the Bin folder from the plain-text
// sources in resources/dictionaries; the translation service reads them.
struct DictionaryFormat {
    const char* fileName;
    const char* englishField;
    const char* arabicField;
    int width;
};

// Captions, hints, items and column titles of forms.
inline constexpr DictionaryFormat CaptionDictionaryFormat{"DicFile.XML", "Eng", "Arb", 200};
// Messages and questions.
inline constexpr DictionaryFormat MessageDictionaryFormat{"MsgFile.XML", "EngMsg", "ArbMsg", 400};
