/*
 * Shows confirmations, hints and warnings the user can silence, and keeps that choice in the
 * settings store. Each method reads its key first and returns without a window when it is set;
 * otherwise the topic is cut to lines and sent through the dialog seam. Confirmations also look
 * for an answer kept in the living AcceptDefaultAnswersKept scopes. These form a chain from
 * innermostScope outwards, so they must end in the reverse order of their start, as local
 * variables do.
 */
#include "foundation/AcceptDefault.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {
constexpr int ConfirmationLineWidth = 500;
constexpr int WarningLineWidth = 400;
constexpr int WarningThirdLineWidth = 900;

// The caller's measure wins. QFontMetrics needs a QGuiApplication, so without one every character
// counts 7, and ten characters are 70 wide.
AcceptDefaultLayout::TextWidth widthOrFont(const AcceptDefaultLayout::TextWidth& width)
{
    if (width)
        return width;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return [](const QString& text) { return int(text.size()) * 7; };
    return [metrics = QFontMetrics(QGuiApplication::font())](const QString& text) { return metrics.horizontalAdvance(text); };
}

// Cuts text back at its last blank until it fits; cut is the blank's
// position where it was cut last (-1 when the text fitted at once).
QString fitted(QString text, const AcceptDefaultLayout::TextWidth& width, qsizetype& cut)
{
    cut = -1;
    while (width(text) > ConfirmationLineWidth) {
        const qsizetype blank = text.lastIndexOf(u' ');
        // With no blank left, or only one at the very start, cutting would leave an empty line, so
        // the text stays too wide.
        if (blank <= 0)
            break;
        text.truncate(blank);
        cut = blank;
    }
    return text;
}

QString caption()
{
    return TranslateMessageText(QStringLiteral("Confirmation Form"));
}

DialogReply ask(DialogKind kind, const QStringList& lines, const char* checkBox)
{
    DialogRequest request;
    request.kind = kind;
    request.caption = caption();
    // The lines measure how much of the topic shows; the box wraps what
    // shows as the sentences it is. Lines kept apart were wrapped again by
    // the box, narrower than they, and read as broken lines.
    request.text = lines.join(u' ');
    request.checkBoxText = TranslateMessageText(QString::fromUtf8(checkBox));
    return Dialogs::instance().ask(request);
}

// Null while no scope lives; Kept then finds nothing and Keep does nothing.
AcceptDefaultAnswersKept* innermostScope = nullptr;

const char* const ConfirmationCheckBox =
    "Check box if you don't want to see this confirmation again. Selected action will always be used.";
}

namespace AcceptDefaultLayout {

QStringList ConfirmationLines(const QString& Topic, const TextWidth& width)
{
    const TextWidth measure = widthOrFont(width);
    QStringList lines;
    QString rest = Topic;
    for (int line = 0; line < 3; ++line) {
        qsizetype cut = -1;
        lines.append(fitted(rest, measure, cut));
        // Nothing was cut, so this line holds all that was left.
        if (cut < 0)
            break;
        // Goes on after the blank. At 7 per character 71 characters fit (497); if the last blank
        // within them is at position 70, the line has 70 characters and the rest starts at 71.
        rest = rest.mid(cut + 1);
    }
    return lines;
}

QStringList WarningLines(const QString& Topic, const TextWidth& width)
{
    const TextWidth measure = widthOrFont(width);
    const int shown = measure(Topic) < WarningThirdLineWidth ? 2 : 3;
    QStringList lines;
    QString rest = Topic;
    while (lines.size() < shown && !rest.isEmpty()) {
        QString line;
        // The width is tested before a word is added, so the word that crosses the limit stays. At
        // 7 per character, words are added up to 57 characters (399) and no more from 58 (406).
        while (!rest.isEmpty() && measure(line) <= WarningLineWidth) {
            const qsizetype blank = rest.indexOf(u' ');
            // Without a blank the whole rest is taken. At least one character goes each time, so
            // the loop ends.
            const qsizetype taken = blank < 0 ? rest.size() : blank + 1;
            line += rest.left(taken);
            rest.remove(0, taken);
        }
        lines.append(line.trimmed());
    }
    return lines;
}

}

AcceptDefaultAnswersKept::AcceptDefaultAnswersKept()
    : m_outer(innermostScope)
{
    innermostScope = this;
}

AcceptDefaultAnswersKept::~AcceptDefaultAnswersKept()
{
    // The enclosing scope becomes the innermost again, and the answers kept here go with this
    // object.
    innermostScope = m_outer;
}

std::optional<bool> AcceptDefaultAnswersKept::Kept(const QString& Name)
{
    // Searched from the inside out, so the nearest scope's answer wins over an outer one.
    for (const AcceptDefaultAnswersKept* scope = innermostScope; scope; scope = scope->m_outer) {
        if (const auto found = scope->m_answers.constFind(Name); found != scope->m_answers.cend())
            return found.value();
    }
    return std::nullopt;
}

void AcceptDefaultAnswersKept::Keep(const QString& Name, bool Answer)
{
    if (innermostScope)
        innermostScope->m_answers.insert(Name, Answer);
}

bool TfmAcceptDefault::SelectOrSetDefaultAction(const QString& Topic, const QString& RegistryVar,
                                                const QString& RegistrySection)
{
    auto& store = ApplicData::SettingsStore();
    const QString valueKey = RegistryVar + QStringLiteral("_Value");
    // The stored choice comes first, then an answer kept in a scope, and only then the window.
    if (store.readBool(RegistrySection, RegistryVar, false))
        return store.readBool(RegistrySection, valueKey, false);
    // The section is part of the name, so equal keys in two sections do not share an answer.
    const QString keptName = RegistrySection + u'/' + RegistryVar;
    if (const std::optional<bool> kept = AcceptDefaultAnswersKept::Kept(keptName))
        return *kept;
    const DialogReply reply = ask(DialogKind::YesNo, AcceptDefaultLayout::ConfirmationLines(Topic), ConfirmationCheckBox);
    const bool yes = reply.answer == DialogAnswer::Yes;
    store.writeBool(RegistrySection, RegistryVar, reply.checked);
    // The answer is stored only with a ticked box, as it is read only when the key is true.
    if (reply.checked)
        store.writeBool(RegistrySection, valueKey, yes);
    // Kept whether or not the box was ticked, so that a scope asks only once.
    AcceptDefaultAnswersKept::Keep(keptName, yes);
    return yes;
}

void TfmAcceptDefault::ShowHelpInformationAgain(const QString& Topic, const QString& RegistryVar,
                                                const QString& RegistrySection)
{
    auto& store = ApplicData::SettingsStore();
    if (store.readBool(RegistrySection, RegistryVar, false))
        return;
    const DialogReply reply =
        ask(DialogKind::Information, AcceptDefaultLayout::ConfirmationLines(Topic), ConfirmationCheckBox);
    store.writeBool(RegistrySection, RegistryVar, reply.checked);
}

void TfmWarning::ShowConfirmationAgain(const QString& Topic, const QString& RegistryVar, const QString& RegistrySection)
{
    auto& store = ApplicData::SettingsStore();
    if (store.readBool(RegistrySection, RegistryVar, false))
        return;
    const DialogReply reply =
        ask(DialogKind::Warning, AcceptDefaultLayout::WarningLines(Topic),
            "Don't show this again (If you don't want to see this warning box again, check this box)");
    if (reply.checked)
        store.writeBool(RegistrySection, RegistryVar, true);
}

namespace {
TfmWarning warningWindow;
}
// Points to a static object, so nobody may delete it.
TfmWarning* const fmWarning = &warningWindow;
