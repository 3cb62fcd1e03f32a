#pragma once

#include <QString>
#include <optional>

class QLocale;

// The translation service: the interface language of the running program,
// the English-to-Arabic dictionaries of messages ("MsgFile.XML") and of
// captions ("DicFile.XML"), and the memo texts.
//
// Every text the program shows is written in English. A dictionary entry
// matches a whole text with letter case ignored; the first entry in the
// file's order wins. A text with trailing blanks that has no entry of its
// own is retried without them (messages: trimmed at both ends; captions:
// at the end only) and gets the same number of blanks back after the Arabic
// text. A text with no entry stays English.
//
// The dictionaries are read once into hash tables keyed by the case-folded
// text, so a lookup costs no scan: at InitTranslate in Arabic, else at their
// first use (a session in English may need none). User-interface thread
// only.

// "ARABIC", "ENGLISH", or the upper-cased first word of the user's locale's
// language name when the setting leaves the choice to the locale. Set at
// start; the first-run set-up may set it.
extern QString LanguageName;

// True while the interface language is Arabic. SetArabicMode sets it; the
// main window's language actions change it while the program runs.
extern bool ArabicMode;

// The unit's start, after ApplicData's and Globals':
// 1. LanguageName from "APPLICATION"/"ApplicLang" of the settings store
//    (default 0): 1025 "ARABIC"; 0 or -1 the language of userLocale
//    (QLocale::system() in the program): the upper-cased first word of its
//    English name, so Arabic gives "ARABIC"; any other value "ENGLISH".
// 2. SetArabicMode when LanguageName is "ARABIC", else SetEnglishMode.
// 3. Each dictionary from ApplicData::BinFolder(), else from the current
//    folder, else empty (every text stays English; nothing is reported).
//    A file that is not a dictionary's data packet raises AppError: in
//    English the dictionaries are checked here by their fields only and
//    read at their first use, where a damaged row raises it (later uses
//    find the texts untranslated).
// 4. The memo texts empty.
// Running it again starts afresh: ArabicMode false first.
void InitTranslate(const QLocale& userLocale);
// Releases the dictionaries and the memo texts.
void FinalizeTranslate();

// Puts the running program into Arabic: records the requests for the
// satellite resources of locale 1025 and for the right-to-left keyboard
// layout "00000401" (no-ops on this platform, see below), lays the
// application out right to left when it has a GUI, installs Qt's Arabic
// texts (InstallQtTranslations), ArabicMode := true.
void SetArabicMode();
// Does nothing: the program starts in English.
void SetEnglishMode();
// Back to the program's own (English) resources, locale 1033, with the
// application laid out left to right when it has a GUI; ArabicMode stays
// as it is (report printing in English from an Arabic session).
void SetEnglishResources();
// What SetArabicMode asked of the platform: the locale of the satellite
// resources (0: none asked) and the right-to-left keyboard layout (empty:
// none asked). The platform has neither: the program's own resources stay
// in use and the desktop's input method chooses the keyboard.
int RequestedResourceLocale();
QString RequestedKeyboardLayout();

// The text in the interface language: unchanged while ArabicMode is false,
// else LookupMessageTranslation(text).
QString TranslateMessageText(const QString& text);
// TranslateMessageText(text) in the plain message box of the dialog seam
// (no icon, OK, the application's name as caption), as ShownErrorText
// shows it.
void ShowTranslatedMessage(const QString& text);
// A failure's text as the user is shown it: TranslateMessageText(text), or,
// when it holds the engine's words of a race lost to another workstation,
// the one clear message (LostRace::shownText; the words go to the client
// error log).
QString ShownErrorText(const QString& text);
// TranslateMessageText of an English text written in the code (UTF-8).
QString tr(const char* english);
// A failure told in the user's language: raises AppError with tr(english).
[[noreturn]] void fail(const char* english);
// tr(english) in the plain message box (as ShowTranslatedMessage).
void tell(const char* english);
// tr(english) in the information box of the dialog seam.
void inform(const char* english);
// The Arabic text of a message whatever ArabicMode says: the entry's Arabic
// text when it has one, else AddMessageToDictionary(text).
QString LookupMessageTranslation(const QString& text);
// A message the dictionary lacks (or whose entry has no Arabic text): when
// text ends with blanks, the entry of text trimmed at both ends (blanks and
// control characters) gives its Arabic text (a missing one counts as empty)
// followed by that many blanks; otherwise text unchanged.
QString AddMessageToDictionary(const QString& text);

// The Arabic text of a caption whatever ArabicMode says: the entry's Arabic
// text when it has one, else AddCaptionToDictionary(text).
QString TranslateCaption(const QString& text);
// As AddMessageToDictionary, with text trimmed at the end only.
QString AddCaptionToDictionary(const QString& text);
// The form language switch's search of the caption dictionary: toArabic
// finds text among the English texts and gives the entry's Arabic text,
// otherwise among the Arabic texts, giving the English one (a missing text
// of the found entry gives an empty text); nullopt when no entry matches.
// Blanks are not retried here.
std::optional<QString> FindCaptionText(const QString& text, bool toArabic);

// Replaces the memo texts by the lines of ApplicData::DocFolder() +
// "ARB_MEMOS.TXT" (arabic) or "ENG_MEMOS.TXT": UTF-8 text, or the encoding
// its byte-order mark names. A file that cannot be read is reported in a
// plain message box (not translated) and the previous lines stay.
void LoadMemoTexts(bool arabic);
// The section "[" formName "." componentName "]" of the memo texts: the
// first line equal to that marker with letter case ignored opens it; the
// line after it, then each further line up to a line equal to the marker in
// its exact letter case or the end, each followed by CR LF. Empty when no
// line opens it or it is the last line.
QString GetMemoText(const QString& formName, const QString& componentName);
