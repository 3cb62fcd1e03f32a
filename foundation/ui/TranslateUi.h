#pragma once

#include <QString>

class QEvent;
class QFont;
class QShowEvent;
class QWidget;

// The form language switch. Every form and frame is built in English, left
// to right; when the interface runs in Arabic (ArabicMode) a form is turned
// into its Arabic form the first time it is shown: laid out right to left
// with its hand-placed children mirrored, every visible text of its widgets
// and actions replaced through the caption dictionary, and the configured
// Arabic font applied with its size factor. The same walk turns it back.
//
// What belongs to a form: its widgets and actions at every depth, except
// child windows (other than its menus) and frames that switch themselves
// (any widget that has been through SwitchFormLanguage), and except the
// inner parts of compound widgets (combo boxes, spin boxes, edits, item
// views). Texts per kind of widget:
// - every widget: its tool tip (the hint);
// - item views: the column titles of tables and trees (a DBGrid column's
//   own title, or its field's display label); list widgets: their items
//   when they hold fewer than 10;
// - DBRadioGroup: its title and items (a group without values first takes
//   its English items as values, so the field keeps what it held);
// - combo boxes: the typed text of an editable one, and every item;
// - data-aware edits, texts, memos, lookups, combo boxes and pictures:
//   nothing but the hint (their text is data);
// - plain-text and rich-text editors (memos): the memo text of the section
//   "[form name.editor name]" (GetMemoText) when there is one, else the text;
// - tab bars (also a tab widget's): each tab's text and tool tip;
// - labels, buttons, check boxes, radio buttons, group box titles and plain
//   line edits (not password ones): the text;
// - tool buttons that show an action: nothing (the action is switched);
// - actions, menus' among them: the text.
// Empty texts are left alone. To Arabic, a text is looked up among the
// dictionary's English texts (FindCaptionText; a text it lacks goes through
// AddCaptionToDictionary). Each text replaced is remembered on its widget
// with its English original, so a second switch does not translate it
// again, and the way back restores the original exactly. Back to English, a
// text the switch did not set (a program set it while the form was Arabic)
// is looked up among the Arabic texts and otherwise stays.
//
// User-interface thread only.

// The installed font family that stands for the configured Arabic font:
// "APPLICATION"/"ApplicArabicFont" of the settings store (default 0, read at
// each call) picks "Arabic Transparent", "Tahoma", "MS Sans Serif" or
// "Traditional Arabic"; the name is taken when an installed family that
// writes Arabic bears it, else the first installed of "Noto Sans Arabic",
// "Noto Naskh Arabic", "KacstOne", "DejaVu Sans", else any installed Arabic
// family ("DejaVu Sans" when there is none).
QString ArabicFontFamily();
// The size factor for Arabic texts in `family` with "ApplicArabicFont" =
// setting: the configured font's own factor, in single precision (1.4, 1.0,
// 1.3, 1.5), when `family` is that font; 1.0 for any other family (a font
// standing in for one that is not installed keeps its size) and for a
// setting outside 0..3.
float ArabicFontFactor(int setting, const QString& family);
// Font: family ArabicFontFamily(); size (in points, or in pixels for a pixel
// sized font) the integer part of size times ArabicFontFactor for that
// family, so 10 points of "Arabic Transparent" (1.4) become 13.
void ApplyArabicFont(QFont& Font);
// ApplyArabicFont on the control's font when it has its own (a window, or a
// widget whose font was set); a control already given the Arabic font is
// left as it is, so the size is scaled once.
void ApplyArabicFontToControl(QWidget* Control);
// ApplyArabicFontToControl on every widget of the control (children first,
// so a font set in part is scaled from the English size), then on the control.
void ApplyArabicFontToTree(QWidget* Control);
// The same walk, setting only the family ArabicFontFamily().
void SetArabicFontNameToTree(QWidget* Control);
// Every date picker of the form (a date-time editor that shows no time)
// shows Globals::ShortDateFormat; every date-time editor reads left to
// right, also on a right-to-left form.
void SetDatePickerFormats(QWidget* Form);
// The form's title and tool tip, then the texts of every widget and action
// of the form (above), to Arabic or back to English. Fonts are not touched.
void TranslateFormComponents(QWidget* Form, bool ToArabic);
// Lays the control (a tab widget, a header) and all below it out right to left.
void SetRightToLeftLayout(QWidget* Control);
// A plain line edit, text editor or combo box whose texts are data (a name
// the user keeps or types, a list's rows, a stored report name), not
// captions: the switch leaves them as they are, as it does a data-aware
// control's, and switches only the hint.
void MarkTextAsData(QWidget* Edit);
// Called by frames right after SwitchFormLanguage; does nothing.
void AfterLanguageSwitch(QWidget* Form);

// Brings the form to the interface language; returns whether it is now
// Arabic (ArabicMode). FormIsArabic is the form's flag, FontName the family
// last applied to it.
// 1. SetDatePickerFormats.
// 2. Arabic form, Arabic mode: when FontName is not ArabicFontFamily(),
//    SetArabicFontNameToTree and FontName := that family.
// 3. Arabic form, English mode: texts and fonts back to English (the
//    direction stays: the language message puts it back).
// 4. English form, Arabic mode: mirrorForm right to left,
//    TranslateFormComponents to Arabic, ApplyArabicFontToTree, FontName :=
//    ArabicFontFamily().
// 5. English form, English mode: nothing.
// The form is marked as one that switches itself: a form or frame around it
// leaves it to do so.
bool SwitchFormLanguage(QWidget* Form, bool FormIsArabic, QString& FontName);

// Lays the form out right to left or left to right (switchLayoutDirection),
// moves the children of containers without a layout (plain widgets, frames,
// group boxes, dialogs) to their mirrored places (x := parent width - x -
// width), swaps left and right in the alignment of labels and line edits
// whose alignment is absolute (Qt mirrors the others by itself), and lays
// the form's menus out the same way. Each widget remembers its side, so
// running it twice in one direction moves nothing.
void mirrorForm(QWidget* form, bool rightToLeft);
// Puts the form back to its English, left-to-right design: texts, fonts,
// places and alignments.
void resetFormToEnglish(QWidget* form);
// A window whose texts or fonts changed grows to the size its layout asks
// for (no smaller than it is), within the screen, and moves back onto the
// screen when it went beyond it. Other widgets are left as they are.
void fitWindowToContents(QWidget* window);

// The language state of a form or frame, for the form to inherit beside its
// widget class and to call from its event handlers:
//   void showEvent(QShowEvent* e) override { QDialog::showEvent(e); onShow(this, e); }
//   void customEvent(QEvent* e) override { if (!handleEvent(this, e)) QDialog::customEvent(e); }
// A frame calls, in its constructor, when ArabicMode is true:
//   FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
// and then AfterLanguageSwitch(this).
class FormLanguage {
public:
    // The form's texts are Arabic.
    bool FormLanguageIsArabic = false;
    // The Arabic font family last applied to it.
    QString FormFontName;

    // A show (not one the window system makes, such as a restore):
    // FormLanguageIsArabic := SwitchFormLanguage(form, FormLanguageIsArabic, FormFontName);
    // when that changed the form's language, fitWindowToContents(form).
    void onShow(QWidget* form, const QShowEvent* event);
    // RESET_FORM_LANGUAGE: WParam 1, FormLanguageIsArabic := false and
    // resetFormToEnglish; WParam 2, FormLanguageIsArabic := true only (the
    // next show in Arabic then refreshes the font family alone). Returns
    // false for any other event.
    bool handleEvent(QWidget* form, QEvent* event);
};
