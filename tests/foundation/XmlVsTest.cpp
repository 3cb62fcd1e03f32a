/*
 * Exercises the TXmlVs document and its TXmlNode tree from both directions. Trees built by hand
 * are written with Text() and compared as exact strings, while strings read with SetText() are
 * inspected node by node. Several tests also feed what one document wrote to a second one, so
 * writer and reader have to agree on escaping, layout and encoding. Because whole strings are
 * compared, a change of indentation, blanks or attribute order in the writer shows up here at
 * once.
 */
#include "foundation/XmlVs.h"
#include "platform/core/AppError.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(XmlVs, ANewDocumentIsTheHeaderAndAnEmptyRoot)
{
    TXmlVs xml;
    // The root has no name yet, so its tag is written as "<", nothing, then " />". Header and root
    // take one entry each in Lines.
    EXPECT_EQ(xml.Text(), u"<?xml version=\"1.0\" ?>\n< />"_s);
    EXPECT_EQ(xml.Lines.size(), 2);
}

TEST(XmlVs, TextOnlyElementsTakeOneLineAndParentsGetAnEndTagLine)
{
    TXmlVs xml;
    xml.Root()->NodeName = u"config"_s;
    xml.Root()->AddChild(u"item"_s)->SetAttribute(u"name"_s, u"a"_s).SetText(u"x"_s);
    xml.Root()->AddChild(u"group"_s)->AddChild(u"sub"_s);
    // Index 0 puts this child in front of the two added earlier, which is why it leads the
    // expected text.
    xml.Root()->InsertChild(u"first"_s, 0);
    EXPECT_EQ(xml.Text(), u"<?xml version=\"1.0\" ?>\n"
                          "<config>\n"
                          "  <first />\n"
                          "  <item name=\"a\">x</item>\n"
                          "  <group>\n"
                          "    <sub />\n"
                          "  </group>\n"
                          "</config>"_s);

    // An empty Ident removes the line breaks along with the indentation, and the single line must
    // still read back as the same tree.
    xml.Ident.clear();
    const QString oneLine = xml.Text();
    EXPECT_FALSE(oneLine.contains(u'\n'));
    TXmlVs back;
    back.SetText(oneLine);
    EXPECT_EQ(back.Root()->Find(u"ITEM"_s)->Text, u"x"_s);
    EXPECT_TRUE(back.Root()->Find(u"group"_s)->HasChild(u"sub"_s));
}

TEST(XmlVs, QuotesLessThanAndAmpersandsRoundTripInTextsAndAttributeValues)
{
    // A bare quote or "/>" could end an attribute or tag too early, and "&amp;" must be escaped
    // once more or it would come back as "&". The double blank would show up collapsed whitespace.
    const QString values[] = {
        u"say \"hi\""_s, u"a < b && c > d"_s, u"it's"_s, u"&amp; stays literal"_s,
        u"two  blanks"_s, u"قيمة \"مقتبسة\" & <رمز>"_s, u"\"/>"_s,
    };
    TXmlVs xml;
    xml.Root()->NodeName = u"values"_s;
    for (const QString& value : values)
        xml.Root()->AddChild(u"v"_s)->SetAttribute(u"text"_s, value).SetText(value);

    TXmlVs back;
    back.SetText(xml.Text());
    const QList<TXmlNode*> nodes = back.Root()->FindNodes(u"v"_s);
    ASSERT_EQ(nodes.size(), int(std::size(values)));
    for (int i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->Attribute(u"text"_s), values[i]);
        EXPECT_EQ(nodes[i]->Text, values[i]);
        // A value cut at an inner quote could leave its remainder behind as further attributes.
        EXPECT_EQ(nodes[i]->FAttributes.Count(), 1);
    }
}

TEST(XmlVs, NamesAreFoundIgnoringCaseAndValuesCompareExactly)
{
    TXmlVs xml;
    xml.SetText(u"<?xml version=\"1.0\" ?><Books><Book id=\"7\" Lang=\"en\"/><book id=\"8\" lang=\"AR\"/></Books>"_s);
    TXmlNode* books = xml.Root();
    EXPECT_EQ(books->NodeName, u"Books"_s);
    EXPECT_EQ(books->FindNodes(u"BOOK"_s).size(), 2);
    // Without a value, Find() asks only that the attribute exists. Both books have one, so the
    // first in document order wins, id 7.
    EXPECT_EQ(books->Find(u"book"_s, u"LANG"_s)->Attribute(u"id"_s), u"7"_s);
    EXPECT_EQ(books->Find(u"book"_s, u"lang"_s, u"AR"_s)->Attribute(u"id"_s), u"8"_s);
    EXPECT_EQ(books->Find(u"book"_s, u"lang"_s, u"ar"_s), nullptr);
    EXPECT_EQ(books->Find(u"shelf"_s), nullptr);

    TXmlNode* first = books->Find(u"book"_s);
    first->SetAttribute(u"LANG"_s, u"fr"_s);
    // The value was replaced in the existing slot, not added beside "Lang", so the count stays at
    // 2 and the position at 1.
    EXPECT_EQ(first->FAttributes.Count(), 2);
    EXPECT_EQ(first->FAttributes[1].Name, u"LANG"_s); // takes the name as written
    EXPECT_EQ(first->Attribute(u"lang"_s), u"fr"_s);
    // QString's == treats null and empty alike, so this accepts either for a missing attribute.
    EXPECT_EQ(first->Attribute(u"missing"_s), QString());
}

TEST(XmlVs, TheScannerKeepsItsReadingRules)
{
    TXmlVs xml;
    // The text after an empty child replaces its parent's text; end tags are
    // not compared; the header loses its "?" attribute; a later top-level
    // element replaces the root.
    xml.SetText(u"<?XML version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                "<a>  text of a<b/>after b</wrong>\n"
                "<c x=plain y=\"two words\">c</c>"_s);
    EXPECT_EQ(xml.Header()->NodeName, u"?XML"_s);
    EXPECT_EQ(xml.Header()->FAttributes.Count(), 2);
    EXPECT_EQ(xml.Header()->Attribute(u"encoding"_s), u"UTF-8"_s);
    EXPECT_EQ(xml.Root()->NodeName, u"c"_s);
    EXPECT_EQ(xml.Root()->Attribute(u"x"_s), u"plain"_s);
    EXPECT_EQ(xml.Root()->Attribute(u"y"_s), u"two words"_s);

    xml.SetText(u"<a>  text of a<b/>after b</a>"_s);
    EXPECT_EQ(xml.Root()->Text, u"after b"_s);
    // Leading blanks go and the line break is dropped, but the two blanks indenting <b> stay:
    // "text of a" plus "  ". The line break after </b> does not replace that text.
    xml.SetText(u"<a>  text of a\n  <b>x</b>\n</a>"_s);
    EXPECT_EQ(xml.Root()->Text, u"text of a  "_s);
}

TEST(XmlVs, AUtf8HeaderWritesAByteOrderMarkAndFilesReadBack)
{
    FoundationTestHome home;
    TXmlVs xml;
    xml.Header()->SetAttribute(u"encoding"_s, u"UTF-8"_s);
    xml.Root()->NodeName = u"names"_s;
    xml.Root()->AddChild(u"name"_s)->SetText(u"شركة الأمل"_s);
    const QString path = home.path(u"names.xml"_s);
    xml.SaveToFile(path);
    // The first three bytes are the UTF-8 byte order mark, so the header starts at the fourth.
    EXPECT_TRUE(fileBytes(path).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"));

    TXmlVs back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Root()->Find(u"name"_s)->Text, u"شركة الأمل"_s);

    TXmlVs plain;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    plain.SaveToStream(buffer);
    EXPECT_TRUE(buffer.data().startsWith("<?xml")); // no mark without the encoding

    // Reading a missing file and writing into a missing folder both throw; saving does not create
    // the folder.
    EXPECT_THROW(back.LoadFromFile(home.path(u"missing.xml"_s)), AppError);
    EXPECT_THROW(back.SaveToFile(home.path(u"no-folder/x.xml"_s)), AppError);
}
