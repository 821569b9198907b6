#include "foundation/xmlparse.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Two pages, the second unreadable: a text placed to end exactly at the boundary crashes any
// reader that goes past it.
class GuardedPage
{
public:
    GuardedPage()
    {
        m_uiPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* memory = mmap(nullptr, 2 * m_uiPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_pBase = memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
        if (m_pBase)
            mprotect(m_pBase + m_uiPage, m_uiPage, PROT_NONE);
    }
    ~GuardedPage()
    {
        if (m_pBase)
            munmap(m_pBase, 2 * m_uiPage);
    }
    // Copies the bytes so that their last one is the last readable byte.
    const char* PlaceAtEnd(const std::string& _sBytes)
    {
        char* start = m_pBase + m_uiPage - _sBytes.size();
        std::memcpy(start, _sBytes.data(), _sBytes.size());
        return start;
    }
    bool Ok() const { return m_pBase != nullptr; }

private:
    size_t m_uiPage = 0;
    char* m_pBase = nullptr;
};

// Texts that end inside a multi-byte sequence, a name, an attribute, a comment, an entity, ...
std::vector<std::string> HostileTexts()
{
    std::vector<std::string> texts = {
        "<?xml><n n=\"\xF3",         // the report's 13 bytes
        "<a>\xF0", "<a b='\xE2", "<\xF4", "<a \xF7", "<!--\xF3", "<![CDATA[\xF3", "<a>&#x\xF3", "<a>&\xF3",
        "\xEF\xBB", "\xEF", "<?xml version='1.0' encoding='UTF-8'?>\xF3", "<a></\xF3", "<a b=\xF3", "<!\xF3",
    };
    const std::string whole = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- \xC3\xA9t\xC3\xA9 --><r a=\"\xE2\x82\xAC\" b='&#x41;&amp;'>"
                              "t\xF0\x9F\x98\x80xt<![CDATA[\xE2\x82\xAC]]><c/><d e=\"1\">&lt;\xF3</d></r>";
    for (size_t length = 1; length <= whole.size(); ++length)
        texts.push_back(whole.substr(0, length));
    return texts;
}
}  // namespace

TEST(XmlParse, PaddingKeepsTheParserInsideTheBufferForEveryHostileText)
{
    // What XmlParse_LoadBuffer hands the parser: the text, then XMLPARSE_PADDING zero bytes,
    // here ending at an unreadable page. A read past the padding would crash the test.
    GuardedPage page;
    ASSERT_TRUE(page.Ok());
    for (const std::string& text : HostileTexts())
    {
        SCOPED_TRACE(text);
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UTF8, TIXML_DEFAULT_ENCODING, TIXML_ENCODING_LEGACY})
        {
            TiXmlDocument document;
            document.Parse(page.PlaceAtEnd(text + std::string(XMLPARSE_PADDING, '\0')), nullptr, encoding);
        }
    }
}

TEST(XmlParse, ABufferEndingAtAnUnreadablePageIsParsedFromACopy)
{
    GuardedPage page;
    ASSERT_TRUE(page.Ok());
    for (const std::string& text : HostileTexts())
    {
        SCOPED_TRACE(text);
        TiXmlDocument document;
        XmlParse_LoadBuffer(document, page.PlaceAtEnd(text), text.size(), TIXML_ENCODING_UTF8);
    }
    TiXmlDocument document;
    const std::string good = "<r a=\"1\"><c>x</c></r>";
    ASSERT_TRUE(XmlParse_LoadBuffer(document, page.PlaceAtEnd(good), good.size()));
    ASSERT_NE(nullptr, document.RootElement());
    EXPECT_STREQ("1", document.RootElement()->Attribute("a"));
    EXPECT_STREQ("x", document.RootElement()->FirstChildElement("c")->GetText());
}

TEST(XmlParse, ResultsAndErrors)
{
    struct Case
    {
        std::string text;
        bool parsed;
        int error;
    };
    const Case cases[] = {
        {"<r/>", true, 0},
        {std::string("<r/>\0\0", 6), true, 0},                       // trailing zero bytes end the text
        {std::string("<r/>\0<s/>", 9), false, TiXmlBase::TIXML_ERROR_EMBEDDED_NULL},
        {std::string("<r>\0</r>", 8), false, TiXmlBase::TIXML_ERROR_EMBEDDED_NULL},
        {"", false, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {std::string("\0", 1), false, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"<r>", false, TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<?xml><n n=\"\xF3", false, -1},                            // any error, never a crash
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TiXmlDocument document;
        EXPECT_EQ(c.parsed, XmlParse_LoadText(document, c.text));
        EXPECT_EQ(!c.parsed, document.Error());
        if (c.error >= 0)
        {
            EXPECT_EQ(c.error, document.ErrorId());
        }
    }
}

TEST(XmlParse, ALoadReplacesTheDocumentsContent)
{
    TiXmlDocument document;
    ASSERT_TRUE(XmlParse_LoadText(document, "<first/>"));
    ASSERT_TRUE(XmlParse_LoadText(document, "<second/>"));
    EXPECT_EQ("second", document.RootElement()->ValueStr());
    EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
}

TEST(XmlParse, LoadFileReadsRegularFilesLikeTinyXmlAndRefusesTheRest)
{
    twktest::TempDir dir;
    {
        std::FILE* file = std::fopen(dir.File("Data.xml").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fputs("<r a=\"x\r\ny\">one\r\ntwo\rthree</r>", file);
        std::fclose(file);
    }
    TiXmlDocument document;
    // '\' is mapped and the name is found whatever its case.
    ASSERT_TRUE(XmlParse_LoadFile(document, dir.Path() + "\\data.XML"));
    EXPECT_STREQ("x\ny", document.RootElement()->Attribute("a"));
    TiXmlDocument tinyxml;
    ASSERT_TRUE(tinyxml.LoadFile(dir.File("Data.xml").c_str()));
    EXPECT_STREQ(tinyxml.RootElement()->GetText(), document.RootElement()->GetText());

    // A failed opening keeps what the document held and says why.
    for (const std::string& path : {dir.File("missing.xml"), dir.Path(), std::string("/dev/zero"), std::string()})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(XmlParse_LoadFile(document, path));
        EXPECT_EQ(TiXmlBase::TIXML_ERROR_OPENING_FILE, document.ErrorId());
        ASSERT_NE(nullptr, document.RootElement());
        EXPECT_EQ("r", document.RootElement()->ValueStr());
    }
}
