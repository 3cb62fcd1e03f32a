#include "foundation/ui/TranslateUi.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/CaptionSense.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/LayoutDirection.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLayout>
#include <QScreen>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QTextDocument>
#include <QTextOption>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVariantMap>
#include <functional>

namespace {

// Dynamic properties the switch keeps on widgets and actions.
// slot name -> {English text, Arabic text} of each text it replaced.
const char* const SwitchedTexts = "languageSwitchedTexts";
// The English font of a widget given the Arabic one, and whether it was its own.
const char* const EnglishFont = "languageEnglishFont";
const char* const EnglishFontWasOwn = "languageEnglishFontWasOwn";
// True while the widget sits on its right-to-left side.
const char* const MirroredRightToLeft = "languageMirroredRightToLeft";
// A form or frame that switches itself.
const char* const SwitchesItself = "languageSwitchesItself";
const char* const TextIsData = "languageTextIsData";
// The left and right margins of a label before it was given room for Arabic ink.
const char* const EnglishLabelMargins = "languageEnglishLabelMargins";

struct ArabicFontEntry {
    const char* name;
    float factor;
};

// Indexed by "APPLICATION"/"ApplicArabicFont".
constexpr ArabicFontEntry ArabicFontNames[] = {
    {"Arabic Transparent", 1.4f}, {"Tahoma", 1.0f}, {"MS Sans Serif", 1.3f}, {"Traditional Arabic", 1.5f}};

const ArabicFontEntry* arabicFontEntry(qint64 setting)
{
    return setting >= 0 && setting < qint64(std::size(ArabicFontNames)) ? &ArabicFontNames[setting] : nullptr;
}

qint64 arabicFontSetting()
{
    return ApplicData::SettingsStore().readInteger(QStringLiteral("APPLICATION"), QStringLiteral("ApplicArabicFont"), 0);
}

const ArabicFontEntry* configuredArabicFont()
{
    return arabicFontEntry(arabicFontSetting());
}

float configuredFontFactor()
{
    return ArabicFontFactor(int(arabicFontSetting()), ArabicFontFamily());
}

// The size is cut to its integer part after a product in double precision
// of the single-precision factor: 10 points at 1.4 give 13.
int scaledSize(double size, float factor)
{
    return int(size * double(factor));
}

void scaleFont(QFont& font, const QString& family, float factor)
{
    font.setFamily(family);
    if (font.pointSizeF() > 0)
        font.setPointSize(scaledSize(font.pointSizeF(), factor));
    else if (font.pixelSize() > 0)
        font.setPixelSize(scaledSize(font.pixelSize(), factor));
}

// ---- What belongs to a form ----

bool switchesItself(const QWidget* widget)
{
    return (widget->isWindow() && !qobject_cast<const QMenu*>(widget)) || widget->property(SwitchesItself).toBool();
}

// Compound widgets keep their inner parts (an edit's buttons, a combo
// box's line edit, a view's editors and headers) to themselves.
bool walksInside(const QWidget* widget)
{
    if (qobject_cast<const QScrollArea*>(widget))
        return true;
    return !qobject_cast<const QComboBox*>(widget) && !qobject_cast<const QAbstractSpinBox*>(widget)
        && !qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QAbstractScrollArea*>(widget)
        && !qobject_cast<const DBRadioGroup*>(widget);
}

// Whether the widget, a descendant of the form, is among its components
// (componentsOf): neither it nor a widget between them switches itself,
// and no widget between them keeps its inner parts to itself.
bool isComponentOf(const QWidget* widget, const QWidget* form)
{
    if (switchesItself(widget))
        return false;
    for (const QObject* above = widget->parent(); above && above != form; above = above->parent()) {
        if (!above->isWidgetType())
            continue;
        const auto* container = static_cast<const QWidget*>(above);
        if (switchesItself(container) || !walksInside(container))
            return false;
    }
    return true;
}

void collectComponents(QObject* parent, QList<QObject*>& components)
{
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (switchesItself(widget))
                continue;
            components.append(widget);
            if (!walksInside(widget))
                continue;
        } else if (qobject_cast<QAction*>(child)) {
            components.append(child);
        }
        collectComponents(child, components);
    }
}

// The widgets and actions of the form, each before its children.
QList<QObject*> componentsOf(QWidget* form)
{
    QList<QObject*> components;
    collectComponents(form, components);
    return components;
}

QList<QWidget*> widgetsOf(QWidget* form)
{
    QList<QWidget*> widgets;
    for (QObject* component : componentsOf(form)) {
        if (auto* widget = qobject_cast<QWidget*>(component))
            widgets.append(widget);
    }
    return widgets;
}

// ---- Texts ----

QString slotName(const char* kind, int index)
{
    return QLatin1String(kind) + QString::number(index);
}

// The caption in the sense its holder's screen names, when the dictionary
// tells that sense apart; else the caption.
QString dictionaryArabic(const QObject* holder, const QString& text)
{
    const QString sense = CaptionSenseOf(holder);
    if (!sense.isEmpty()) {
        if (std::optional<QString> arabic = FindCaptionText(CaptionInSense(text, sense), true))
            return *arabic;
    }
    if (std::optional<QString> arabic = FindCaptionText(text, true))
        return *arabic;
    return AddCaptionToDictionary(text);
}

// Captions (of labels, buttons, group boxes, tabs and actions) show in
// Arabic without keyboard mnemonics and with their left-to-right runs
// (paths, Latin names) kept in their own order; other texts as they are.
enum class TextKind { Plain, Caption };

// One text of holder in the other language. To Arabic: text itself when the
// switch already set it, else `fixed` when given, else the dictionary's
// Arabic text (a caption as it shows right to left); a text replaced is
// remembered with its English original. Back: `fixed` when given, else the
// original when the text is still the one the switch set, else the
// dictionary's English text, else text.
QString switchedText(QObject* holder, const QString& slot, const QString& text, bool toArabic,
                     const QString& fixed = {}, TextKind kind = TextKind::Plain)
{
    QVariantMap texts = holder->property(SwitchedTexts).toMap();
    const QStringList remembered = texts.value(slot).toStringList();
    const bool setBySwitch = remembered.size() == 2 && remembered[1] == text;
    if (toArabic && setBySwitch)
        return text;
    QString result;
    if (toArabic) {
        result = fixed.isEmpty() ? dictionaryArabic(holder, text) : fixed;
        if (kind == TextKind::Caption)
            result = isolateLeftToRightRuns(withoutMnemonics(result));
        if (result != text)
            texts.insert(slot, QStringList{text, result});
    } else {
        texts.remove(slot);
        if (!fixed.isEmpty())
            result = fixed;
        else
            result = setBySwitch ? remembered[0] : FindCaptionText(text, false).value_or(text);
    }
    holder->setProperty(SwitchedTexts, texts.isEmpty() ? QVariant() : QVariant(texts));
    return result;
}

using TextSetter = std::function<void(const QString&)>;

void switchText(QObject* holder, const QString& slot, const QString& text, bool toArabic, const TextSetter& set,
                TextKind kind = TextKind::Plain)
{
    if (text.isEmpty())
        return;
    const QString result = switchedText(holder, slot, text, toArabic, {}, kind);
    if (result != text)
        set(result);
}

void switchColumnTitles(QAbstractItemView* view, bool toArabic)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        switchText(view, slotName("title", column), model->headerData(column, Qt::Horizontal).toString(), toArabic,
                   [&](const QString& title) { model->setHeaderData(column, Qt::Horizontal, title); });
    }
}

void switchItemViewTexts(QAbstractItemView* view, bool toArabic)
{
    if (qobject_cast<QTableView*>(view) || qobject_cast<QTreeView*>(view)) {
        switchColumnTitles(view, toArabic);
    } else if (auto* list = qobject_cast<QListWidget*>(view); list && list->count() < 10) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            switchText(list, slotName("item", i), item->text(), toArabic,
                       [item](const QString& text) { item->setText(text); });
        }
    }
}

void switchRadioGroup(DBRadioGroup* group, bool toArabic)
{
    switchText(group, QStringLiteral("title"), group->title(), toArabic,
               [group](const QString& title) { group->setTitle(title); }, TextKind::Caption);
    QStringList items = group->items();
    bool changed = false;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].isEmpty())
            continue;
        const QString item = switchedText(group, slotName("item", i), items[i], toArabic);
        changed = changed || item != items[i];
        items[i] = item;
    }
    if (!changed)
        return;
    if (toArabic && group->values().isEmpty())
        group->setValues(group->items());
    group->setItems(items);
}

void switchComboBox(QComboBox* combo, bool toArabic)
{
    if (combo->isEditable()) {
        switchText(combo, QStringLiteral("text"), combo->currentText(), toArabic,
                   [combo](const QString& text) { combo->setEditText(text); });
    }
    for (int i = 0; i < combo->count(); ++i) {
        switchText(combo, slotName("item", i), combo->itemText(i), toArabic,
                   [combo, i](const QString& text) { combo->setItemText(i, text); });
    }
}

// A memo takes the memo text of its section when there is one.
void switchMemo(QWidget* form, QWidget* memo, const QString& text, bool toArabic, const TextSetter& set)
{
    QString section = GetMemoText(form->objectName(), memo->objectName());
    if (section.isEmpty()) {
        switchText(memo, QStringLiteral("text"), text, toArabic, set);
        return;
    }
    section.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString result = switchedText(memo, QStringLiteral("text"), text, toArabic, section);
    if (result != text)
        set(result);
}

void switchTabBar(QTabBar* bar, bool toArabic)
{
    for (int i = 0; i < bar->count(); ++i) {
        switchText(bar, slotName("tab", i), bar->tabText(i), toArabic,
                   [bar, i](const QString& text) { bar->setTabText(i, text); }, TextKind::Caption);
        switchText(bar, slotName("tabHint", i), bar->tabToolTip(i), toArabic,
                   [bar, i](const QString& text) { bar->setTabToolTip(i, text); });
    }
}

// The first kind that matches the widget decides which texts it has.
void switchWidgetTexts(QWidget* form, QWidget* widget, bool toArabic)
{
    if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction())
        return;
    const QString textSlot = QStringLiteral("text");
    switchText(widget, QStringLiteral("hint"), widget->toolTip(), toArabic,
               [widget](const QString& hint) { widget->setToolTip(hint); });
    if (widget->property(TextIsData).toBool())
        return;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        switchItemViewTexts(view, toArabic);
    else if (auto* group = qobject_cast<DBRadioGroup*>(widget))
        switchRadioGroup(group, toArabic);
    else if (dynamic_cast<DataAwareControl*>(widget) && !qobject_cast<DBCheckBox*>(widget))
        return;
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        switchComboBox(combo, toArabic);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        switchMemo(form, plain, plain->toPlainText(), toArabic, [plain](const QString& t) { plain->setPlainText(t); });
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        switchMemo(form, rich, rich->toPlainText(), toArabic, [rich](const QString& t) { rich->setPlainText(t); });
    else if (auto* bar = qobject_cast<QTabBar*>(widget))
        switchTabBar(bar, toArabic);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        switchText(label, textSlot, label->text(), toArabic, [label](const QString& t) { label->setText(t); },
                   TextKind::Caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        switchText(button, textSlot, button->text(), toArabic, [button](const QString& t) { button->setText(t); },
                   TextKind::Caption);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        switchText(box, textSlot, box->title(), toArabic, [box](const QString& t) { box->setTitle(t); },
                   TextKind::Caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget);
             edit && edit->echoMode() == QLineEdit::Normal)
        switchText(edit, textSlot, edit->text(), toArabic, [edit](const QString& t) { edit->setText(t); });
}

// ---- Places and alignments ----

// A plain container, frame, group box or dialog without a layout: its
// children stand where the program put them.
bool placesChildrenByHand(const QWidget* widget)
{
    if (widget->layout() || widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    const QMetaObject* meta = widget->metaObject();
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject
        || meta == &QGroupBox::staticMetaObject || meta == &QDialog::staticMetaObject;
}

// Qt mirrors left and right by itself unless the alignment is absolute.
Qt::Alignment mirroredAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment sides = alignment & (Qt::AlignLeft | Qt::AlignRight);
    if (alignment.testFlag(Qt::AlignAbsolute) && (sides == Qt::AlignLeft || sides == Qt::AlignRight))
        alignment ^= Qt::AlignLeft | Qt::AlignRight;
    return alignment;
}

// A text editor's lines start on the reading side: its document keeps the
// direction it was made with otherwise, and a plain-text editor aligns its
// lines by the document's alignment, which Qt does not mirror. The side is
// absolute: a rich-text editor mirrors a plain "right" in a right-to-left
// paragraph, which put its lines at the left.
void setTextDirection(QTextDocument* document, bool rightToLeft)
{
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    document->setDefaultTextOption(option);
}

void mirrorWidget(QWidget* widget, bool rightToLeft)
{
    if (widget->property(MirroredRightToLeft).toBool() == rightToLeft)
        return;
    widget->setProperty(MirroredRightToLeft, rightToLeft ? QVariant(true) : QVariant());
    if (widget->isWindow()) {
        widget->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        return;
    }
    if (QWidget* parent = widget->parentWidget(); parent && placesChildrenByHand(parent))
        widget->move(parent->width() - widget->x() - widget->width(), widget->y());
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setAlignment(mirroredAlignment(label->alignment()));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setAlignment(mirroredAlignment(edit->alignment()));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        setTextDirection(plain->document(), rightToLeft);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        setTextDirection(rich->document(), rightToLeft);
}

// ---- Fonts ----

bool hasOwnFont(const QWidget* widget)
{
    return widget->isWindow() || widget->testAttribute(Qt::WA_SetFont);
}

void rememberEnglishFont(QWidget* widget)
{
    if (widget->property(EnglishFont).isValid())
        return;
    widget->setProperty(EnglishFont, widget->font());
    widget->setProperty(EnglishFontWasOwn, widget->testAttribute(Qt::WA_SetFont));
}

void giveArabicFont(QWidget* widget, const QString& family, float factor)
{
    if (!hasOwnFont(widget) || widget->property(EnglishFont).isValid())
        return;
    rememberEnglishFont(widget);
    QFont font = widget->font();
    scaleFont(font, family, factor);
    widget->setFont(font);
}

void setFontFamily(QWidget* widget, const QString& family)
{
    if (!hasOwnFont(widget))
        return;
    rememberEnglishFont(widget);
    QFont font = widget->font();
    font.setFamily(family);
    widget->setFont(font);
}

// The ink of Arabic letters at a line's ends reaches past their advance
// (and past a measured line's width), so a label's edges would cut them:
// labels get a margin on both sides while the form is Arabic.
void giveLabelsRoomForArabicInk(QWidget* form)
{
    for (QWidget* widget : widgetsOf(form)) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->property(EnglishLabelMargins).isValid())
            continue;
        const QMargins margins = label->contentsMargins();
        label->setProperty(EnglishLabelMargins, QPoint(margins.left(), margins.right()));
        const int room = qMax(2, label->fontMetrics().averageCharWidth() / 2);
        label->setContentsMargins(margins.left() + room, margins.top(), margins.right() + room, margins.bottom());
    }
}

void restoreLabelMargins(QWidget* form)
{
    for (QWidget* widget : widgetsOf(form)) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || !label->property(EnglishLabelMargins).isValid())
            continue;
        const QPoint english = label->property(EnglishLabelMargins).toPoint();
        const QMargins margins = label->contentsMargins();
        label->setContentsMargins(english.x(), margins.top(), english.y(), margins.bottom());
        label->setProperty(EnglishLabelMargins, QVariant());
    }
}

void restoreEnglishFonts(QWidget* form)
{
    QList<QWidget*> widgets = widgetsOf(form);
    widgets.prepend(form);
    for (QWidget* widget : widgets) {
        const QVariant english = widget->property(EnglishFont);
        if (!english.isValid())
            continue;
        widget->setFont(widget->property(EnglishFontWasOwn).toBool() ? english.value<QFont>() : QFont());
        widget->setProperty(EnglishFont, QVariant());
        widget->setProperty(EnglishFontWasOwn, QVariant());
    }
}

}

QString ArabicFontFamily()
{
    QStringList wanted = {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"),
                          QStringLiteral("KacstOne"), QStringLiteral("DejaVu Sans")};
    if (const ArabicFontEntry* font = configuredArabicFont())
        wanted.prepend(QString::fromLatin1(font->name));
    const QStringList installed = QFontDatabase::families(QFontDatabase::Arabic);
    for (const QString& name : wanted) {
        for (const QString& family : installed) {
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return installed.isEmpty() ? QStringLiteral("DejaVu Sans") : installed.first();
}

float ArabicFontFactor(int setting, const QString& family)
{
    const ArabicFontEntry* font = arabicFontEntry(setting);
    return font && family.compare(QLatin1String(font->name), Qt::CaseInsensitive) == 0 ? font->factor : 1.0f;
}

void ApplyArabicFont(QFont& Font)
{
    scaleFont(Font, ArabicFontFamily(), configuredFontFactor());
}

void ApplyArabicFontToControl(QWidget* Control)
{
    giveArabicFont(Control, ArabicFontFamily(), configuredFontFactor());
}

void ApplyArabicFontToTree(QWidget* Control)
{
    const QString family = ArabicFontFamily();
    const float factor = configuredFontFactor();
    const QList<QWidget*> widgets = widgetsOf(Control);
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it)
        giveArabicFont(*it, family, factor);
    giveArabicFont(Control, family, factor);
}

void SetArabicFontNameToTree(QWidget* Control)
{
    const QString family = ArabicFontFamily();
    setFontFamily(Control, family);
    for (QWidget* widget : widgetsOf(Control))
        setFontFamily(widget, family);
}

// Run at every show of a form: the date editors are found among all the
// form's descendants first, and only they are checked for belonging to it,
// rather than every widget being asked whether it switches itself.
void SetDatePickerFormats(QWidget* Form)
{
    for (QDateTimeEdit* edit : Form->findChildren<QDateTimeEdit*>()) {
        if (!isComponentOf(edit, Form))
            continue;
        if (auto* picker = qobject_cast<TDBDateTimePicker*>(edit)) {
            if (picker->kind() == TDBDateTimePicker::Kind::Date)
                picker->setFormat(Globals::ShortDateFormat);
            continue;
        }
        // Read as the grids and reports write it, "31-12-2024" from its
        // left: an editor takes its sections in the reverse order when it
        // is given its format while right to left ("2024-12-31").
        const QString format = edit->displayedSections() & QDateTimeEdit::TimeSections_Mask ? edit->displayFormat()
                                                                                             : Globals::ShortDateFormat;
        keepLeftToRight(edit);
        edit->setDisplayFormat(format);
    }
}

void TranslateFormComponents(QWidget* Form, bool ToArabic)
{
    switchText(Form, QStringLiteral("caption"), Form->windowTitle(), ToArabic,
               [Form](const QString& caption) { Form->setWindowTitle(caption); });
    switchText(Form, QStringLiteral("hint"), Form->toolTip(), ToArabic,
               [Form](const QString& hint) { Form->setToolTip(hint); });
    for (QObject* component : componentsOf(Form)) {
        if (auto* widget = qobject_cast<QWidget*>(component)) {
            switchWidgetTexts(Form, widget, ToArabic);
        } else {
            auto* action = static_cast<QAction*>(component);
            switchText(action, QStringLiteral("text"), action->text(), ToArabic,
                       [action](const QString& text) { action->setText(text); }, TextKind::Caption);
        }
    }
}

void SetRightToLeftLayout(QWidget* Control)
{
    switchLayoutDirection(Control, true);
}

void MarkTextAsData(QWidget* Edit)
{
    Edit->setProperty(TextIsData, true);
}

void AfterLanguageSwitch(QWidget*)
{
}

bool SwitchFormLanguage(QWidget* Form, bool FormIsArabic, QString& FontName)
{
    Form->setProperty(SwitchesItself, true);
    SetDatePickerFormats(Form);
    if (FormIsArabic && ArabicMode) {
        const QString family = ArabicFontFamily();
        if (FontName != family) {
            SetArabicFontNameToTree(Form);
            FontName = family;
        }
        return true;
    }
    if (FormIsArabic) {
        TranslateFormComponents(Form, false);
        restoreEnglishFonts(Form);
        restoreLabelMargins(Form);
        return false;
    }
    if (!ArabicMode)
        return false;
    mirrorForm(Form, true);
    TranslateFormComponents(Form, true);
    ApplyArabicFontToTree(Form);
    giveLabelsRoomForArabicInk(Form);
    FontName = ArabicFontFamily();
    return true;
}

void mirrorForm(QWidget* form, bool rightToLeft)
{
    switchLayoutDirection(form, rightToLeft);
    for (QWidget* widget : widgetsOf(form))
        mirrorWidget(widget, rightToLeft);
}

void fitWindowToContents(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!window->isWindow() || !layout)
        return;
    layout->activate();
    QSize wanted = window->size().expandedTo(window->sizeHint());
    if (window->hasHeightForWidth())
        wanted.setHeight(qMax(wanted.height(), window->heightForWidth(wanted.width())));
    const QRect available = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(wanted.boundedTo(available.size() - frame));
    const QRect placed = window->frameGeometry();
    if (!available.contains(placed))
        window->move(CornerInside(placed.topLeft(), placed.size(), available));
}

void resetFormToEnglish(QWidget* form)
{
    TranslateFormComponents(form, false);
    restoreEnglishFonts(form);
    restoreLabelMargins(form);
    mirrorForm(form, false);
}

void FormLanguage::onShow(QWidget* form, const QShowEvent* event)
{
    if (event->spontaneous())
        return;
    const bool wasArabic = FormLanguageIsArabic;
    FormLanguageIsArabic = SwitchFormLanguage(form, FormLanguageIsArabic, FormFontName);
    if (FormLanguageIsArabic != wasArabic)
        fitWindowToContents(form);
}

bool FormLanguage::handleEvent(QWidget* form, QEvent* event)
{
    const FrameMessageEvent* message = asFrameMessage(event);
    if (!message || message->message() != RESET_FORM_LANGUAGE)
        return false;
    if (message->wParam() == 1) {
        FormLanguageIsArabic = false;
        resetFormToEnglish(form);
    } else if (message->wParam() == 2) {
        FormLanguageIsArabic = true;
    }
    return true;
}
