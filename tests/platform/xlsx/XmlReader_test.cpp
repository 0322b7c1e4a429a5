/*
 * Checks a pull parser for XML by stepping it through short documents held in string literals. One
 * helper flattens the whole token stream into a single string, so the accepted documents can be
 * compared in one expectation each, and the refused ones only need to be run through it to raise
 * their error. The other tests drive a reader by hand, because attribute lookup, skipping and
 * reading whole elements depend on the token the reader currently stands on.
 */
#include "platform/xlsx/XmlReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/xlsx/FileError.h"
#include "tests/support/ErrorMatchers.h"

namespace {

using Token = xlsx::XmlReader::Token;
using xlsx::XmlReader;

// Every token of a part as one line each: "<name a=raw>", "</name>", "text|...".
std::string Tokens(std::string_view xml) {
  // The second argument names the source; the refusal test expects it, followed by a colon, in
  // front of the message.
  XmlReader reader(xml, "book.xlsx, part p.xml");
  std::string out;
  // Errors are not caught here, so a malformed document leaves this function as an exception.
  for (Token t = reader.Next(); t != Token::End; t = reader.Next()) {
    if (t == Token::StartElement) {
      out += "<" + std::string(reader.Name());
      for (const auto& a : reader.Attributes()) out += " " + std::string(a.name) + "=" + std::string(a.raw);
      out += ">";
    } else if (t == Token::EndElement) {
      out += "</" + std::string(reader.Name()) + ">";
    } else {
      // A fresh string for each token, since AppendText adds to what it is given. Character data
      // and a CDATA section next to it come as two tokens, hence two text|...| groups in the
      // expected string.
      std::string text;
      reader.AppendText(text);
      out += "text|" + text + "|";
    }
  }
  return out;
}

TEST(XmlReaderTest, ReadsElementsAttributesAndText) {
  const struct {
    const char* xml;
    const char* tokens;
  } cases[] = {
      // Empty elements give a start and an end; attributes keep their raw text.
      {"<a x=\"1\" y='t&amp;u'><b/></a>", "<a x=1 y=t&amp;u><b></b></a>"},
      // Entities and character references in text; CDATA as it stands.
      {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;<![CDATA[&lt;]]></a>",
       "<a>text|<>&\"'AB\xE2\x82\xAC|text|&lt;|</a>"},
      // Declarations, comments and processing instructions are skipped, before and inside.
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c --><a><?pi x?><!-- <b> --></a>\n", "<a></a>"},
      // Prefixed names stay as written.
      {"<x:a xmlns:x=\"u\"><x:b/></x:a>", "<x:a xmlns:x=u><x:b></x:b></x:a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.xml), c.tokens) << c.xml;
}

TEST(XmlReaderTest, FindsAttributesByLocalNameAndReplacesEntities) {
  XmlReader reader("<c r=\"A1\" x:t=\"s&amp;t\" xmlns:x=\"u\"/>", "p");
  ASSERT_EQ(reader.Next(), Token::StartElement);
  EXPECT_EQ(reader.LocalName(), "c");
  EXPECT_TRUE(reader.IsEmptyElement());
  EXPECT_EQ(reader.RawAttribute("r"), "A1");
  EXPECT_EQ(reader.AttributeValue("t"), "s&t");
  // A missing attribute shows only in RawAttribute; AttributeValue gives the same empty string as
  // for an attribute that is present but empty.
  EXPECT_FALSE(reader.RawAttribute("s").has_value());
  EXPECT_EQ(reader.AttributeValue("s"), "");
}

TEST(XmlReaderTest, SkipsAndReadsWholeElements) {
  XmlReader reader("<r><skip><deep>x</deep></skip><v>1<i>2</i>3</v><e/><last/></r>", "p");
  ASSERT_EQ(reader.Next(), Token::StartElement);  // <r>
  ASSERT_EQ(reader.Next(), Token::StartElement);  // <skip>
  // This consumes everything through </skip>, so the next token is already the start of <v>.
  reader.SkipElement();
  ASSERT_EQ(reader.Next(), Token::StartElement);
  EXPECT_EQ(reader.Name(), "v");
  // The end tag </v> is consumed too, which is why the following Next lands on <e/>.
  EXPECT_EQ(reader.ReadElementText(), "123") << "nested markup ignored";
  ASSERT_EQ(reader.Next(), Token::StartElement);
  EXPECT_EQ(reader.ReadElementText(), "") << "an empty element";
  ASSERT_EQ(reader.Next(), Token::StartElement);
  EXPECT_EQ(reader.Name(), "last");
  // The root and <last/> count: an empty element is still open while the reader stands on its
  // start.
  EXPECT_EQ(reader.Depth(), 2u);
}

// Whatever is not well-formed is refused with the place, what is wrong and the line.
TEST(XmlReaderTest, RefusesWhatIsNotWellFormed) {
  // The tag is left unclosed so that it can end in two ways: with n19999 repeated, which must be
  // refused, or as it is, with 20000 distinct names.
  std::string manyAttributes = "<a";
  for (int i = 0; i < 20000; ++i) manyAttributes += " n" + std::to_string(i) + "=\"\"";
  const std::string repeatedLate = manyAttributes + " n19999=\"\"/>";
  const struct {
    std::string xml;
    const char* message;
  } cases[] = {
      // Structure.
      {"", "the part holds no element (line 1"},
      {"<a><b></a>", "the end tag </a> does not match <b> (line 1"},
      {"<a>\n\n</b>", "the end tag </b> does not match <a> (line 3"},
      {"<a>", "the part ends inside <a>"},
      {"<a/><b/>", "a second root element"},
      {"x<a/>", "text outside the root element"},
      {"<a><!-- open</a>", "an unterminated comment"},
      {"<a><![CDATA[x</a>", "an unterminated CDATA section"},
      {"<a", "an unterminated element <a>"},
      // Attributes.
      {"<a x=\"1\" x=\"2\"/>", "the attribute x given twice"},
      {repeatedLate, "the attribute n19999 given twice"},
      {"<a x=1/>", "an unquoted attribute value"},
      {"<a x=\"<\"/>", "'<' inside an attribute value"},
      {"<a x/>", "an attribute without a value in <a>"},
      // Entities and declarations.
      {"<a>&bomb;</a>", "an unknown entity &bomb;"},
      {"<a>&#0;</a>", "an invalid character reference &#0;"},
      {"<a>&#xD800;</a>", "an invalid character reference &#xD800;"},
      {"<a>&#x110000;</a>", "an invalid character reference"},
      {"<a>&amp</a>", "an unterminated entity reference"},
      {"<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", "a document type declaration is not allowed"},
      {"\xFF\xFE<\0a\0/\0>\0", "UTF-16 text is not supported"},
  };
  for (const auto& c : cases) {
    EXPECT_COM_ERROR_HAS(Tokens(c.xml), xlsx::kFileFormatError, std::string("book.xlsx, part p.xml: ") + c.message);
  }
  // Shows that the refusal above comes from the repeated name and not from the number of
  // attributes.
  EXPECT_NO_THROW(Tokens(manyAttributes + "/>")) << "many distinct attributes are fine";
}

}  // namespace
