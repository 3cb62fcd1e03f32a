#pragma once

#include <QString>
#include <QStringList>

class Money;

// Small shared routines: numeric texts, key lists, string helpers, random
// passwords, the message boxes that close themselves or that the user can
// silence, the three-button confirmation and a simple amount in words.
// Every box and question goes through the dialog seam; callers translate the
// message texts they pass unless a routine says otherwise.
namespace GenUtil {

// Trimmed Text without its leading zeros is not empty, does not end in its
// first ".", holds "-" only in first place and holds only digits, "." and
// "-" (several dots pass). A text of zeros only is not numeric.
bool IsNumericText(const QString& Text);

// Key lists: a text of 64-bit keys, each written as 20 characters (the
// decimal form right-aligned in zeros, "-" included for a negative key)
// followed by ";", in the order appended. The empty text is the empty list.
QString FormatKey20(qint64 Key);
bool KeyListContains(const QString& List, qint64 Key);
QString KeyListAppend(const QString& List, qint64 Key);

// Non-overlapping occurrences of Sub in Text, counted from the left; 0 for
// an empty Sub.
int CountOccurrences(const QString& Sub, const QString& Text);

// Length characters (at least 1; less raises AppError) drawn uniformly from
// "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW XYZ" (a blank between W
// and X) by the system's cryptographic generator; for new passwords.
QString RandomLetterString(int Length);

// Index of the first of Items[0..High] equal to Text (letters a-z compared
// without regard to case unless CaseSensitive); -1 when none. High beyond
// the list's end searches the whole list.
int IndexOfText(const QString& Text, const QStringList& Items, int High, bool CaseSensitive);
// Text with its ASCII letters a-z upper-cased, every other character kept:
// how the database server reads an undelimited name.
QString upperAsciiLetters(const QString& text);

// An information box with Message and OK, captioned with Caption
// translated, that closes itself after 100 ms per character of Message (an
// empty Message stays until closed), with the check box "Don't show me this
// again". A ticked box stores true under the section Caption-without-blanks
// and Key of the settings store; while that holds true nothing is shown.
void ShowMessageOnce(const QString& Caption, const QString& Message, const QString& Key);
// The same box for a wait between database actions: Message (translated
// here) captioned "DB action on progress", silenced under the section
// "SYSTEM_DB_CONFIRMATION" and the key "FIRE_BIRD_PROC_DELAY_" + ProcedureName.
void ShowDbActionNotice(const QString& Message, const QString& ProcedureName);
// A Yes/No question with Caption and Message as they are, closing itself
// after 100 ms per character of Message; true only when Yes was pressed in time.
bool ConfirmWithTimeout(const QString& Caption, const QString& Message);
// A Yes/No/Cancel question; true only for Yes.
bool ConfirmYesNoCancel(const QString& Message);

// The words of Text (split at single blanks) in reverse order, joined by
// single blanks, trimmed.
QString ReverseWordOrder(const QString& Text);

// English words of 1 to 999,999,999,999, built piece by piece with every
// piece's blanks kept: 20 gives "Twenty ", 100 "One Hundred ", 100,020
// "One Hundred  Thousand Twenty ". 0 and below give the empty text.
QString IntegerToEnglishWords(qint64 N);
// IntegerToEnglishWords of the whole part, Suffix, then " and " and the
// cents rounded half to even as "45/100" ("0/100" when none); cents that
// round up to a whole unit count in the whole part. Value below 0 or above
// 999,999,999,999 raises AppError "<value> there was a problem converting
// this number to words 0..999999999999".
QString NumberToWordsWithCents(const QString& Suffix, Money Value);

}
