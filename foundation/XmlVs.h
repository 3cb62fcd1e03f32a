#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TXmlNode;
class TXmlVs;

// A small XML document model: a document (TXmlVs) with a declaration node
// (Header) and one document element (Root), elements (TXmlNode) with their
// attributes and children. It reads with a simple tag scanner, not a
// validating parser, and writes indented; what it writes reads back the same.
//
// Writing a node at indentation P (the header and the root at "", children
// at P + Ident), each as lines:
//   P "<" name, then for each attribute " " name "=\"" value "\"";
//   the header then " ?", a node without text and children " /"; then ">";
//   a node with text adds its text, and without children ends the same line
//   with "</" name ">"; otherwise its children follow, then (unless it is the
//   header or was written empty) a line P "</" name ">".
// Element texts and attribute values are escaped: "&" "&amp;", "<" "&lt;",
// ">" "&gt;", "'" "&apos;", "\"" "&quot;"; reading turns "&lt;", "&gt;",
// "&apos;", "&quot;" and last "&amp;" back.
//
// Reading (line breaks are not kept; the lines run on as one text):
// - outside tags and texts everything is skipped up to the next "<";
// - a tag runs to the next ">" outside double quotes; a double quote toggles
//   the inside-quotes state, which carries on across tags and texts;
// - "</...>" makes the current node's parent current (the name is not
//   compared);
// - any other tag makes a node under the current node: a tag beginning with
//   "?xml" (any case) loses trailing blanks and a final "?" and becomes the
//   new Header; a final "/" marks an empty element; the text before the
//   first blank is the name (OnNodeSetName), then attributes: a name up to
//   "=", a value up to the next blank outside quotes, one pair of
//   surrounding double quotes removed (the header drops an attribute "?");
// - a node without a parent becomes Root (a later top-level element
//   replaces it); an element that is not empty becomes the current node;
// - after a start tag or an empty element the text up to the next "<"
//   outside quotes, leading blanks removed and unescaped, is passed to
//   OnNodeSetText for the current node. So the text after an empty child
//   element replaces its parent's text.
// Malformed input is not reported: an unmatched end tag moves up, an
// unquoted value ends at a blank, and a tag or text left open at the end of
// the input is ignored.

struct TXmlAttribute {
    QString Name;
    QString Value;
};

class TXmlAttributeList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlAttribute& operator[](int index) { return m_items[index]; }
    const TXmlAttribute& operator[](int index) const { return m_items[index]; }
    // The first attribute named AttrName (letter case ignored), or null. The
    // pointer holds until the list changes.
    TXmlAttribute* Find(const QString& AttrName);
    const TXmlAttribute* Find(const QString& AttrName) const;
    void Add(const QString& Name, const QString& Value);

private:
    QList<TXmlAttribute> m_items;
};

// The children of a node, which it owns.
class TXmlNodeList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlNode* operator[](int index) const { return m_items[size_t(index)].get(); }
    // Takes node at Pos (clamped to 0..Count()).
    TXmlNode* Insert(int Pos, std::unique_ptr<TXmlNode> node);

private:
    std::vector<std::unique_ptr<TXmlNode>> m_items;
};

class TXmlNode {
public:
    explicit TXmlNode(TXmlNode* parent = nullptr) : m_parent(parent) {}
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    QString NodeName;
    QString Text;
    TXmlAttributeList FAttributes;
    TXmlNodeList ChildNodes;

    TXmlNode* Parent() const { return m_parent; }

    // The new child, named Name, appended (or put at Pos).
    TXmlNode* AddChild(const QString& Name);
    TXmlNode* InsertChild(const QString& Name, int Pos);

    // The first child named Name (letter case ignored), or null; with
    // Attribute, the first such child that has it (name, case ignored); with
    // Value, the first whose attribute value equals Value exactly.
    TXmlNode* Find(const QString& Name) const;
    TXmlNode* Find(const QString& Name, const QString& Attribute) const;
    TXmlNode* Find(const QString& Name, const QString& Attribute, const QString& Value) const;
    // Every child named Name (case ignored); the list does not own them.
    QList<TXmlNode*> FindNodes(const QString& Name) const;
    bool HasAttribute(const QString& Name) const;
    bool HasChild(const QString& Name) const;

    // The value of the attribute (case ignored), or empty.
    QString Attribute(const QString& AttrName) const;
    // An attribute of that name (case ignored) takes Name as written and
    // Value; otherwise a new one is appended. Returns this node.
    TXmlNode& SetAttribute(const QString& AttrName, const QString& Value);
    TXmlNode& SetText(const QString& Value);

private:
    TXmlNode* m_parent;
};

class TXmlVs {
public:
    using NodeEvent = std::function<void(TXmlVs* Sender, TXmlNode* Node, const QString& Text)>;

    // The events at their defaults (the name to NodeName, the text to
    // Text), then Clear.
    TXmlVs();
    ~TXmlVs();
    TXmlVs(const TXmlVs&) = delete;
    TXmlVs& operator=(const TXmlVs&) = delete;

    TXmlNode* Root() const { return m_root.get(); }
    TXmlNode* Header() const { return m_header.get(); }
    // The indentation step; two blanks after Clear. Empty: the document is
    // written on one line.
    QString Ident;
    // The lines last written or read.
    QStringList Lines;
    NodeEvent OnNodeSetName;
    NodeEvent OnNodeSetText;

    // A new empty Root, a new Header "?xml" with version="1.0", Ident two
    // blanks, Lines empty.
    void Clear();

    // Clear, then reads the file's text: its byte-order mark decides the
    // encoding, UTF-8 without one. A file that cannot be opened raises
    // AppError naming it and the system's reason.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);
    // Writes Text (with a final line break unless Ident is empty): UTF-8
    // with a byte-order mark when the header's "encoding" is "utf-8" (any
    // case), else UTF-8 without one, the system's encoding. The file is
    // replaced only when the whole document was written; otherwise AppError.
    void SaveToFile(const QString& FileName);
    void SaveToStream(QIODevice& Stream);

    // The document's lines joined by line breaks (none when Ident is empty).
    QString Text();
    // Clear, then reads Value.
    void SetText(const QString& Value);

private:
    void writeNode(const TXmlNode& node, const QString& indent, bool isHeader);
    void parse(const QString& text);
    class Reader;

    std::unique_ptr<TXmlNode> m_root;
    std::unique_ptr<TXmlNode> m_header;
};
