/*
 * Keeps one settings text per screen in memory and splits it into the current control's block,
 * ContValues, and the rest, FormContValues. Initilize loads the text, ContEnter moves blocks
 * between the two parts, and Finalize joins them and writes them back. Additions stay in memory
 * until Finalize, and lookups see the current control's block alone.
 */
#include "foundation/PrevUsedValues.h"

#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"

namespace {
const QString Section = QStringLiteral("PREV_USED_VALUES");
const QString EntryEnd = QStringLiteral("[|]");
}

void PrevUsedValues::Initilize(const QString& aForm)
{
    ContName.clear();
    ContValues.clear();
    SelectedKey.clear();
    SelectedVal.clear();
    FormName = aForm;
    FormContValues = ApplicData::SettingsStore().readString(Section, aForm);
    if (const int pair = FormContValues.indexOf(QStringLiteral("]]")); pair >= 0)
        FormContValues.remove(pair, 1);
}

void PrevUsedValues::ContEnter(const QString& aCont)
{
    // Entering the same control again keeps its block and the picked entry.
    if (aCont == ContName)
        return;
    if (!ContName.isEmpty()) {
        FormContValues += ContValues;
        SelectedKey.clear();
        SelectedVal.clear();
    }
    ContName = aCont;
    ContValues.clear();
    // Searching with both "@" and ":" keeps a name from matching a longer one that begins with it.
    const int start = FormContValues.indexOf(u'@' + aCont + u':');
    if (start < 0)
        return;
    int end = FormContValues.indexOf(u'@', start + 1);
    if (end < 0)
        end = FormContValues.size();
    ContValues = FormContValues.mid(start, end - start);
    // The block is cut out here because it is appended again when the control changes or in
    // Finalize; left in place, it would be stored twice.
    FormContValues.remove(start, end - start);
}

void PrevUsedValues::AddControlValue(const QString& Key, const QString& Val)
{
    const QString entry = Key + u'=' + Val + EntryEnd;
    if (ContValues.contains(entry))
        return;
    // The block's head is written with its first entry, so a control entered without a choice
    // leaves no block behind.
    if (ContValues.isEmpty())
        ContValues = u'@' + ContName + u':';
    ContValues += entry;
}

void PrevUsedValues::Finalize()
{
    // FormName is cleared below, so a second call writes nothing.
    if (FormName.isEmpty())
        return;
    FormContValues += ContValues;
    if (!FormContValues.trimmed().isEmpty())
        ApplicData::SettingsStore().writeString(Section, FormName, FormContValues);
    ContValues.clear();
    ContName.clear();
    FormName.clear();
}

QList<QPair<QString, QString>> PrevUsedValues::ControlEntries() const
{
    QList<QPair<QString, QString>> entries;
    const int colon = ContValues.indexOf(u':');
    if (colon < 0)
        return entries;
    for (const QString& entry : ContValues.mid(colon + 1).split(EntryEnd, Qt::SkipEmptyParts)) {
        const int equals = entry.indexOf(u'=');
        entries.append({entry.left(equals), equals < 0 ? QString() : entry.mid(equals + 1)});
    }
    return entries;
}

void PrevUsedValues::PickEntry(const QString& Key)
{
    for (const auto& [key, text] : ControlEntries()) {
        if (key == Key) {
            SelectedKey = key;
            SelectedVal = text;
            return;
        }
    }
}
