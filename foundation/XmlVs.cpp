/*
 * Reads XML text into a tree of nodes and writes the tree back as lines. Loading goes from bytes
 * through the decoder to SetText, which clears the document and hands the joined lines to Reader;
 * Reader builds the nodes and passes names and texts through the two events. Saving goes through
 * Text, which lets writeNode refill Lines from the header and then the root. Each node owns its
 * children and points back to its parent without owning it, so replacing the root frees the whole
 * tree beneath it.
 */
#include "foundation/XmlVs.h"

#include "platform/core/AppError.h"
#include "platform/dataset/DataSetTypes.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace {
const QString HeaderName = QStringLiteral("?xml");

QString escaped(QString text)
{
    // The ampersand must go first: otherwise the one in a fresh "&lt;" would be escaped again and
    // "<" would end as "&amp;lt;".
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'\'', QStringLiteral("&apos;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

QString unescaped(QString text)
{
    // The ampersand comes last here, so that "&amp;lt;" gives the text "&lt;" and not "<".
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

bool isBlank(QChar c)
{
    // Control characters such as tab count as blank along with the space; a no-break space does
    // not.
    return c.unicode() <= ' ';
}

QString trimmedLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.mid(start);
}

AppError fileError(const QString& fileName, const QString& reason)
{
    return AppError(QStringLiteral("%1: %2").arg(fileName, reason));
}
}

TXmlAttribute* TXmlAttributeList::Find(const QString& AttrName)
{
    auto found = std::find_if(m_items.begin(), m_items.end(),
                              [&](const TXmlAttribute& a) { return sameName(a.Name, AttrName); });
    return found == m_items.end() ? nullptr : &*found;
}

const TXmlAttribute* TXmlAttributeList::Find(const QString& AttrName) const
{
    // The cast is only for sharing the search, which changes nothing in the list.
    return const_cast<TXmlAttributeList*>(this)->Find(AttrName);
}

void TXmlAttributeList::Add(const QString& Name, const QString& Value)
{
    m_items.append({Name, Value});
}

TXmlNode* TXmlNodeList::Insert(int Pos, std::unique_ptr<TXmlNode> node)
{
    // A position out of range is no error: with three children, -1 inserts at the front and 9
    // appends.
    const auto at = m_items.begin() + std::clamp(Pos, 0, Count());
    return m_items.insert(at, std::move(node))->get();
}

TXmlNode* TXmlNode::AddChild(const QString& Name)
{
    return InsertChild(Name, ChildNodes.Count());
}

TXmlNode* TXmlNode::InsertChild(const QString& Name, int Pos)
{
    // The list moves only the owning pointers when it grows or shifts, so TXmlNode pointers held
    // elsewhere stay valid after an insert.
    TXmlNode* child = ChildNodes.Insert(Pos, std::make_unique<TXmlNode>(this));
    child->NodeName = Name;
    return child;
}

TXmlNode* TXmlNode::Find(const QString& Name) const
{
    for (int i = 0; i < ChildNodes.Count(); ++i) {
        if (sameName(ChildNodes[i]->NodeName, Name))
            return ChildNodes[i];
    }
    return nullptr;
}

TXmlNode* TXmlNode::Find(const QString& Name, const QString& Attribute) const
{
    // Goes on past children of that name that lack the attribute, so the result need not be the
    // one Find(Name) gives.
    for (TXmlNode* child : FindNodes(Name)) {
        if (child->HasAttribute(Attribute))
            return child;
    }
    return nullptr;
}

TXmlNode* TXmlNode::Find(const QString& Name, const QString& Attribute, const QString& Value) const
{
    for (TXmlNode* child : FindNodes(Name)) {
        const TXmlAttribute* attribute = child->FAttributes.Find(Attribute);
        if (attribute && attribute->Value == Value)
            return child;
    }
    return nullptr;
}

QList<TXmlNode*> TXmlNode::FindNodes(const QString& Name) const
{
    QList<TXmlNode*> found;
    for (int i = 0; i < ChildNodes.Count(); ++i) {
        if (sameName(ChildNodes[i]->NodeName, Name))
            found.append(ChildNodes[i]);
    }
    return found;
}

bool TXmlNode::HasAttribute(const QString& Name) const
{
    return FAttributes.Find(Name) != nullptr;
}

bool TXmlNode::HasChild(const QString& Name) const
{
    return Find(Name) != nullptr;
}

QString TXmlNode::Attribute(const QString& AttrName) const
{
    const TXmlAttribute* attribute = FAttributes.Find(AttrName);
    // A missing attribute and one with an empty value look alike here; HasAttribute tells them
    // apart.
    return attribute ? attribute->Value : QString();
}

TXmlNode& TXmlNode::SetAttribute(const QString& AttrName, const QString& Value)
{
    // Overwriting in place keeps the attribute's position, and so the order in which attributes
    // are written.
    if (TXmlAttribute* attribute = FAttributes.Find(AttrName))
        *attribute = {AttrName, Value};
    else
        FAttributes.Add(AttrName, Value);
    return *this;
}

TXmlNode& TXmlNode::SetText(const QString& Value)
{
    Text = Value;
    return *this;
}

// The tag scanner over one text.
class TXmlVs::Reader {
public:
    explicit Reader(TXmlVs& document) : m_document(document) {}

    // Sorts the characters by state. A tag or text ends only outside quotes, so Skip is always
    // entered with m_inQuotes false and can ignore quotes. Written texts carry "&quot;" for a
    // double quote and therefore never toggle it.
    void read(const QString& text)
    {
        for (QChar c : text) {
            if (m_state == State::Skip) {
                if (c == u'<')
                    startTag();
                continue;
            }
            if (c == u'"') {
                m_inQuotes = !m_inQuotes;
                m_buffer.append(c);
            } else if (!m_inQuotes && m_state == State::Tag && c == u'>') {
                endTag();
            } else if (!m_inQuotes && m_state == State::Text && c == u'<') {
                endText();
            } else {
                m_buffer.append(c);
            }
        }
    }

private:
    // Skip drops characters up to the next "<", Tag collects up to ">", and Text collects up to
    // "<".
    enum class State { Skip, Tag, Text };

    void startTag()
    {
        m_state = State::Tag;
        m_buffer.clear();
    }

    void endText()
    {
        // There is no current node after an empty top-level element such as "<a/>"; the text
        // behind it is then dropped.
        if (m_current)
            m_document.OnNodeSetText(&m_document, m_current, unescaped(trimmedLeft(m_buffer)));
        // The "<" that ended the text has already been consumed, so the tag starts here and not
        // through Skip.
        startTag();
    }

    void endTag()
    {
        QString tag = m_buffer;
        m_buffer.clear();
        // Holds for end tags and the header, which return early; a start tag or empty element sets
        // Text at the end.
        m_state = State::Skip;
        if (tag.startsWith(u'/')) {
            // Closing the root leaves no current node, as its parent is null, and a surplus end
            // tag keeps it null.
            m_current = m_current ? m_current->Parent() : nullptr;
            return;
        }
        const bool isHeader = sameName(tag.left(4), HeaderName);
        bool isEmpty = false;
        if (isHeader) {
            while (!tag.isEmpty() && isBlank(tag.back()))
                tag.chop(1);
            if (tag.endsWith(u'?'))
                tag.chop(1);
        } else if (tag.endsWith(u'/')) {
            // Both "br/" and "br /" give the name "br": the blank left over in the second yields
            // no attribute.
            isEmpty = true;
            tag.chop(1);
        }
        qsizetype blank = 0;
        // For the tag "item id="7"" this stops at 4: the name is "item", and " id="7"" goes to
        // readAttributes.
        while (blank < tag.size() && !isBlank(tag[blank]))
            ++blank;
        TXmlNode* node = newNode(isHeader);
        // The node is already linked into the tree when the name event comes, but its attributes
        // are not read yet.
        m_document.OnNodeSetName(&m_document, node, tag.left(blank));
        readAttributes(*node, tag.mid(blank), isHeader);
        if (isHeader)
            return;
        // An empty element gets no end tag, so the current node must stay its parent.
        if (!isEmpty)
            m_current = node;
        m_state = State::Text;
    }

    // Makes the node for a tag, still without a name, and returns a pointer that the document or
    // the parent node owns. The root is replaced only while m_current is null, so m_current is not
    // left pointing into a freed tree.
    TXmlNode* newNode(bool isHeader)
    {
        if (isHeader) {
            m_document.m_header = std::make_unique<TXmlNode>();
            return m_document.m_header.get();
        }
        if (m_current)
            return m_current->AddChild(QString());
        m_document.m_root = std::make_unique<TXmlNode>();
        return m_document.m_root.get();
    }

    // Splits the rest of a tag into attributes. In " id="a b" x=1" the first value runs over the
    // quoted blank and stops at index 9, giving "a b"; the next round reads x with the value 1.
    // Repeated names are all kept, and Find returns the first.
    static void readAttributes(TXmlNode& node, const QString& text, bool isHeader)
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (true) {
            while (i < n && isBlank(text[i]))
                ++i;
            if (i >= n)
                return;
            const qsizetype equals = text.indexOf(u'=', i);
            QString name;
            QString value;
            if (equals < 0) {
                // With no "=" left, the whole remainder becomes one name with an empty value, and
                // the loop ends.
                name = text.mid(i).trimmed();
                i = n;
            } else {
                name = text.mid(i, equals - i).trimmed();
                qsizetype end = equals + 1;
                bool inQuotes = false;
                while (end < n && (inQuotes || !isBlank(text[end]))) {
                    if (text[end] == u'"')
                        inQuotes = !inQuotes;
                    ++end;
                }
                value = text.mid(equals + 1, end - equals - 1);
                i = end;
            }
            // The size check matters for a value that is one lone quote, which both starts and
            // ends with it.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            // Unescaping waits until the outer quotes are gone, so that a "&quot;" at the edge of
            // a value is not taken for one of them.
            if (!(isHeader && name == u"?"))
                node.FAttributes.Add(name, unescaped(value));
        }
    }

    TXmlVs& m_document;
    State m_state = State::Skip;
    bool m_inQuotes = false;
    QString m_buffer;
    // The innermost open element, owned by the tree; null at the top level.
    TXmlNode* m_current = nullptr;
};

TXmlVs::TXmlVs()
    : OnNodeSetName([](TXmlVs*, TXmlNode* node, const QString& text) { node->NodeName = text; }),
      OnNodeSetText([](TXmlVs*, TXmlNode* node, const QString& text) { node->Text = text; })
{
    // Clear leaves the events alone, so handlers set by a caller stay in place over later loads.
    Clear();
}

TXmlVs::~TXmlVs() = default;

void TXmlVs::Clear()
{
    // Pointers obtained earlier from Root or Header, or to nodes below them, are dead after this.
    m_root = std::make_unique<TXmlNode>();
    m_header = std::make_unique<TXmlNode>();
    m_header->NodeName = HeaderName;
    m_header->SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // Every load passes through here, so another Ident has to be set after loading and before
    // saving.
    Ident = QStringLiteral("  ");
    Lines.clear();
}

void TXmlVs::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(FileName, file.errorString());
    LoadFromStream(file);
}

void TXmlVs::LoadFromStream(QIODevice& Stream)
{
    const QByteArray bytes = Stream.readAll();
    // Only the byte-order mark is looked at; an "encoding" attribute in the header has no
    // influence on reading.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    SetText(decoder.decode(bytes));
}

void TXmlVs::SaveToFile(const QString& FileName)
{
    // QSaveFile writes to a temporary file. When SaveToStream throws, commit is not reached and
    // the old file stays as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(FileName, file.errorString());
    SaveToStream(file);
    if (!file.commit())
        throw fileError(FileName, file.errorString());
}

void TXmlVs::SaveToStream(QIODevice& Stream)
{
    QByteArray bytes = Text().toUtf8();
    if (!Ident.isEmpty())
        bytes.append('\n');
    // A document fresh from Clear has only "version" in its header and so gets no mark.
    if (sameName(m_header->Attribute(QStringLiteral("encoding")), QStringLiteral("utf-8")))
        bytes.prepend("\xEF\xBB\xBF");
    // A short write counts as a failure, as does the -1 of a write error.
    if (Stream.write(bytes) != bytes.size())
        throw AppError(Stream.errorString());
}

QString TXmlVs::Text()
{
    // Whatever Lines held, such as the text last read, is replaced by the written form.
    Lines.clear();
    writeNode(*m_header, QString(), true);
    writeNode(*m_root, QString(), false);
    return Lines.join(Ident.isEmpty() ? QString() : QStringLiteral("\n"));
}

void TXmlVs::SetText(const QString& Value)
{
    // Must come before Lines is filled, since it empties them; it also ensures a Root when Value
    // holds no element.
    Clear();
    Lines = Value.split(u'\n');
    for (QString& line : Lines) {
        // Splitting at the line feed leaves the carriage return of a Windows line end behind.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    Reader(*this).read(Lines.join(QString()));
}

// Appends the lines of a node and, by recursion, of its children. A root "a" with a child "b" of
// text "x" gives "<a>", "  <b>x</b>" and "</a>".
void TXmlVs::writeNode(const TXmlNode& node, const QString& indent, bool isHeader)
{
    QString line = indent + u'<' + node.NodeName;
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        const TXmlAttribute& attribute = node.FAttributes[i];
        line += u' ' + attribute.Name + QStringLiteral("=\"") + escaped(attribute.Value) + u'"';
    }
    const bool hasChildren = node.ChildNodes.Count() > 0;
    // Decides both the " /" here and the missing end tag below; the two must agree.
    const bool writtenEmpty = !isHeader && node.Text.isEmpty() && !hasChildren;
    if (isHeader)
        line += QStringLiteral(" ?");
    else if (writtenEmpty)
        line += QStringLiteral(" /");
    line += u'>';
    if (!node.Text.isEmpty()) {
        line += escaped(node.Text);
        // Keeping the end tag on the same line adds no indentation to the text.
        if (!hasChildren) {
            Lines.append(line + QStringLiteral("</") + node.NodeName + u'>');
            return;
        }
    }
    Lines.append(line);
    for (int i = 0; i < node.ChildNodes.Count(); ++i)
        writeNode(*node.ChildNodes[i], indent + Ident, false);
    if (!isHeader && !writtenEmpty)
        Lines.append(indent + QStringLiteral("</") + node.NodeName + u'>');
}
