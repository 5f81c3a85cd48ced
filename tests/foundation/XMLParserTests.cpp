/*
 * Feeds documents to the event-driven XML parser and compares the callbacks it makes as a list of
 * short text lines. The parse helper connects a fresh Transcript to a parser, runs it and returns
 * the Transcript for inspection. Text is gathered until another kind of event arrives, so the
 * result does not depend on how the parser splits it.
 */
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSXMLParser.h"

#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

namespace {

// Writes every event as one line, so a test compares a whole transcript.
class Transcript : public NSObject, public NSXMLParserDelegate {
public:
    // As in the other handlers that record an event, the flush goes first; otherwise pending text
    // would be listed after the event that ended it.
    void parserDidStartDocument(NSXMLParser&) override { flush(), events_.push_back("begin"); }
    void parserDidStartElement(NSXMLParser& parser, const std::string& name, const Dictionary& attributes) override
    {
        flush();
        std::string line = "<" + name;
        for (auto& [key, value] : attributes)
            line += " " + key + "=" + value.stringValue();
        events_.push_back(line + ">");
        // The element is recorded before the abort, so its line is still in the transcript. An
        // empty abortAt_ matches no element and lets the parse run through.
        if (name == abortAt_)
            parser.abortParsing();
    }
    void parserDidEndElement(NSXMLParser&, const std::string& name) override { flush(), events_.push_back("</" + name + ">"); }
    // The pieces are only joined here, because a run of text with entities such as "Cuisse &amp;
    // &#233;" may arrive in several calls.
    void parserFoundCharacters(NSXMLParser&, const std::string& text) override { text_ += text; }
    void parserDidEndDocument(NSXMLParser&) override { flush(), events_.push_back("end"), ++ends_; }
    void parserParseErrorOccurred(NSXMLParser&, const NSError& error) override
    {
        flush();
        events_.push_back("error");
        ++errors_;
        error_ = error;
    }

    // Ends a run of text. With nothing pending it adds no line, so an empty element gives just its
    // start and end.
    void flush()
    {
        if (!text_.empty())
            events_.push_back("'" + text_ + "'");
        text_.clear();
    }

    std::vector<std::string> events_;
    std::string text_;
    std::string abortAt_;
    int ends_ { 0 };
    int errors_ { 0 };
    NSError error_;
};

std::shared_ptr<Transcript> parse(std::string document, bool* result = nullptr, std::string abortAt = {})
{
    auto parser = alloc<NSXMLParser>();
    parser->initWithData(std::move(document));
    auto transcript = alloc_init<Transcript>();
    transcript->abortAt_ = std::move(abortAt);
    parser->setDelegate(transcript);
    bool ok = parser->parse();
    if (result)
        *result = ok;
    // The second call must fail even after a successful first one. The delegate is still attached,
    // so events sent by it would also spoil the transcript the tests compare.
    EXPECT_FALSE(parser->parse()) << "a parser parses once";
    return transcript;
}

TEST(XMLParser, ReportsElementsAttributesAndTextInOrder)
{
    bool ok = false;
    auto t = parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<systems><system header=\"Leg\" src=\"Body/Leg.png\" z=\"1\">Cuisse &amp; &#233;<part/></system></systems>",
        &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(t->events_, (std::vector<std::string> { "begin", "<systems>", "<system header=Leg src=Body/Leg.png z=1>",
                              "'Cuisse & é'", "<part>", "</part>", "</system>", "</systems>", "end" }));
    // A parse ends with either an end or an error event, and with one of them only.
    EXPECT_EQ(t->ends_ + t->errors_, 1);
}

TEST(XMLParser, MalformedDocumentsGiveOneErrorWithItsPlace)
{
    struct Case {
        const char* name;
        const char* document;
        long line;
    } cases[] = {
        { "empty", "", 1 },
        { "truncated", "<a>\n<b>text", 2 },
        { "mismatched", "<a>\n  <b></c>\n</a>", 2 },
        { "unknown entity", "<a>&nope;</a>", 1 },
        { "two roots", "<a/><b/>", 1 },
        { "not xml", "{ \"json\": true }", 1 },
        { "bad encoding", "<a>\xff\xfe</a>", 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        auto t = parse(c.document, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(t->errors_, 1);
        EXPECT_EQ(t->ends_, 0);
        EXPECT_EQ(t->events_.back(), "error");
        // rfind from position 0 finds the text only at the very start, so this is a prefix test.
        // The column number is left open.
        EXPECT_EQ(t->error_.localizedDescription.rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << t->error_.localizedDescription;
    }
}

TEST(XMLParser, AbortFromTheDelegateEndsWithOneError)
{
    bool ok = true;
    auto t = parse("<a><b/><c/><d/></a>", &ok, "b");
    EXPECT_FALSE(ok);
    // After the abort neither the end of b nor the elements c and d are reported.
    EXPECT_EQ(t->events_, (std::vector<std::string> { "begin", "<a>", "<b>", "error" }));
    EXPECT_EQ(t->error_.code, NSXMLParser::NSXMLParserDelegateAbortedParseError);
}

TEST(XMLParser, NeverReadsExternalEntitiesAndNilForAMissingFile)
{
    TemporaryAppHome home;
    ASSERT_TRUE(writeToFile(std::string_view("secret"), home.file("secret.txt"), false));
    // The entity points at a real file that holds the word, so reading it would show up in an
    // event. Whether the document then ends normally or with an error is left open.
    std::string document = "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + home.file("secret.txt") + "\">]><a>&x;</a>";
    auto t = parse(document);
    for (auto& event : t->events_)
        EXPECT_EQ(event.find("secret"), std::string::npos);
    EXPECT_EQ(t->ends_ + t->errors_, 1);

    // The missing file makes the initializer fail, and alloc_init passes that on as null. The same
    // path works below once the file exists.
    EXPECT_EQ(alloc_init<NSXMLParser>(&NSXMLParser::initWithContentsOfFile, home.file("Velmora.xml")), nullptr);
    ASSERT_TRUE(writeToFile(std::string_view("<content/>"), home.file("Velmora.xml"), false));
    auto parser = alloc_init<NSXMLParser>(&NSXMLParser::initWithContentsOfFile, home.file("Velmora.xml"));
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->parse()) << "no delegate is fine";
}

} // namespace
