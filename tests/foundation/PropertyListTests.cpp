/*
 * Writes property lists in XML and binary form and reads them back, and also parses the older text
 * syntax of .strings files. One sample tree feeds the round trips and is cut short for two of the
 * corrupt inputs. Where files are involved, a test writes one into a temporary folder, reads it
 * through PropertyList, then checks the value, the error, or that the bytes on disk stayed as they
 * were.
 */
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/PropertyList.h"

#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

Value sampleTree()
{
    return Dictionary {
        { "name", "Crâne – 頭蓋骨 🦴" },
        { "count", 42 },
        { "negative", -7 },
        { "big", 5000000000LL },
        { "ratio", 0.375 },
        { "on", true },
        { "off", false },
        { "when", Date { 788918400 } },
        { "before2001", Date { -86400 } },
        { "bytes", Data { 0, 1, 254, 255 } },
        { "empty", Dictionary {} },
        { "pins", Array { Dictionary { { "x", 1.5 }, { "tags", Array { "a", "b" } } }, Array {}, "" } },
    };
}

TEST(PropertyList, RoundTripsNestedUnicodeDatesAndDataInBothFormats)
{
    TemporaryAppHome home;
    for (auto format : { PropertyList::Format::XML, PropertyList::Format::Binary }) {
        SCOPED_TRACE(format == PropertyList::Format::XML ? "XML" : "binary");
        auto path = home.file("tree.plist");
        NSError error;
        ASSERT_TRUE(PropertyList::write(sampleTree(), path, format, true, &error)) << error.localizedDescription;
        auto back = PropertyList::read(path, &error);
        ASSERT_TRUE(back) << error.localizedDescription;
        EXPECT_EQ(*back, sampleTree());
        EXPECT_EQ(back->asDictionary()->allKeys(), sampleTree().asDictionary()->allKeys()) << "key order survives";
        EXPECT_EQ((*back)["count"].type(), Value::Type::Integer);
        EXPECT_EQ((*back)["ratio"].type(), Value::Type::Real);
        EXPECT_EQ((*back)["on"].type(), Value::Type::Bool);
    }
}

TEST(PropertyList, BinaryDatesKeepFractionsXmlDatesWholeSeconds)
{
    // The fractions .25, .5 and .75 are exact in a double, so the binary form must give back the
    // very same date.
    for (double time : { 788918400.25, -86400.5, 0.75 }) {
        SCOPED_TRACE(time);
        Value date = Date { time };
        EXPECT_EQ(PropertyList::parse(*PropertyList::serialize(Array { date }, PropertyList::Format::Binary))->operator[](0), date);
        // The XML form has no fractions of a second.
        auto xml = PropertyList::parse(*PropertyList::serialize(Array { date }, PropertyList::Format::XML));
        // Dropping the fraction goes toward zero, also before the reference date: -86400.5 becomes
        // -86400, not -86401.
        EXPECT_EQ(xml->operator[](0).asDate()->timeIntervalSinceReferenceDate, std::trunc(time));
    }
}

TEST(PropertyList, XmlDatesAreUtc)
{
    // 788918400 seconds are 9131 days after the start of 2001, which lands on midnight UTC. On a
    // machine set to another zone, a conversion through local time would show a different hour
    // here.
    auto xml = PropertyList::serialize(Dictionary { { "d", Date { 788918400 } } }, PropertyList::Format::XML);
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<date>2026-01-01T00:00:00Z</date>"), std::string::npos) << *xml;
}

TEST(PropertyList, CorruptOrTruncatedFileReadsAsNothingAndIsLeftAlone)
{
    TemporaryAppHome home;
    auto xml = *PropertyList::serialize(sampleTree(), PropertyList::Format::XML);
    auto binary = *PropertyList::serialize(sampleTree(), PropertyList::Format::Binary);
    auto withNul = *PropertyList::serialize(Dictionary { { "negative", 1 } }, PropertyList::Format::Binary);
    // Overwrites the letter a of the key in place. The length stays the same, so the NUL is the
    // one thing wrong with this file.
    withNul[withNul.find("negative") + 3] = '\0';
    // Each input breaks at a different point. In the invalid UTF-8 case C3 announces a two-byte
    // character, but 28 is no continuation byte. The 100000 open parentheses would exhaust the
    // stack of a parser that recursed without a limit.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "truncated XML", xml.substr(0, xml.size() / 2) },
        { "truncated binary", binary.substr(0, binary.size() - 20) },
        { "binary header only", "bplist00" },
        { "garbage", "\x01\x02\x03 not a plist {" },
        { "broken old-style", "{ a = (1, 2; }" },
        { "invalid UTF-8", "\"a\" = \"\xC3\x28\";" },
        { "nested without end", std::string(100000, '(') },
        { "NUL inside a binary key", withNul },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = home.file("broken.plist");
        ASSERT_TRUE(writeToFile(c.bytes, path, false));
        // A new error for each case, so a message left from an earlier one cannot satisfy the
        // check below.
        NSError error;
        EXPECT_FALSE(PropertyList::read(path, &error));
        EXPECT_FALSE(error.localizedDescription.empty());
        EXPECT_FALSE(PropertyList::dictionaryWithContentsOfFile(path));
        EXPECT_EQ(stringWithContentsOfFile(path), c.bytes) << "the read must not touch the file";
    }
    NSError missing;
    EXPECT_FALSE(PropertyList::read(home.file("absent.plist"), &missing));
    EXPECT_NE(missing.localizedDescription.find("absent.plist"), std::string::npos);
}

TEST(PropertyList, WrongContainerKindReadsAsNothing)
{
    TemporaryAppHome home;
    auto path = home.file("list.plist");
    ASSERT_TRUE(PropertyList::write(Array { 1, 2 }, path));
    EXPECT_FALSE(PropertyList::dictionaryWithContentsOfFile(path));
    ASSERT_TRUE(PropertyList::arrayWithContentsOfFile(path));
    EXPECT_EQ(PropertyList::arrayWithContentsOfFile(path)->size(), 2u);
}

TEST(PropertyList, UnwritableValueLeavesTheFileAlone)
{
    TemporaryAppHome home;
    auto path = home.file("keep.plist");
    ASSERT_TRUE(PropertyList::write(Dictionary { { "a", 1 } }, path));
    NSError error;
    // An empty Value cannot be written. The write is not atomic here, so it must fail before the
    // file is opened for writing, or the old contents would be lost.
    EXPECT_FALSE(PropertyList::write(Dictionary { { "a", Value() } }, path, PropertyList::Format::XML, false, &error));
    EXPECT_EQ(PropertyList::read(path)->operator[]("a").intValue(), 1);
}

TEST(PropertyList, AtomicWriteLeavesNoTemporaryFiles)
{
    TemporaryAppHome home;
    ASSERT_TRUE(PropertyList::write(sampleTree(), home.file("a.plist"), PropertyList::Format::Binary, true));
    int files = 0;
    // Looks at the entries directly in the folder, so a temporary file left beside the target
    // fails both the name check and the count.
    for (auto& entry : std::filesystem::directory_iterator(home.path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "a.plist");
    }
    EXPECT_EQ(files, 1);
    NSError error;
    EXPECT_FALSE(PropertyList::write(sampleTree(), home.file("no/such/folder/a.plist"), PropertyList::Format::XML, true, &error));
    EXPECT_EQ(error.domain, NSPOSIXErrorDomain);
}

// Encodes the text as bytes behind a byte order mark, one code unit at a time: U+00E9 becomes 00
// E9 in big-endian order and E9 00 in little-endian.
std::string utf16(const std::u16string& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

TEST(PropertyList, StringsFilesInUtf8AndUtf16)
{
    TemporaryAppHome home;
    // The table mixes both comment styles, keys with spaces, escaped quotes and code points,
    // unquoted words, and a key with no value, which stands for itself.
    std::u16string table = u"/* Menu */\n\"Mix Layers\" = \"Mélanger les couches\";\n// one line\n"
                           u"\" - L\" = \" - G\";\n\"Line\\nBreak\" = \"Два\\nслова \\\"q\\\" \\U00e9\";\nplain = word;\n\"alone\";\n";
    std::string utf8 = "\xEF\xBB\xBF/* Menu */\n\"Mix Layers\" = \"Mélanger les couches\";\n// one line\n"
                       "\" - L\" = \" - G\";\n\"Line\\nBreak\" = \"Два\\nслова \\\"q\\\" \\U00e9\";\nplain = word;\n\"alone\";\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = { { "UTF-8 with mark", utf8 }, { "UTF-16LE", utf16(table, false) }, { "UTF-16BE", utf16(table, true) } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = home.file("Localizable.strings");
        ASSERT_TRUE(writeToFile(c.bytes, path, false));
        NSError error;
        auto strings = PropertyList::dictionaryWithContentsOfFile(path, &error);
        ASSERT_TRUE(strings) << error.localizedDescription;
        EXPECT_EQ((*strings)["Mix Layers"].stringValue(), "Mélanger les couches");
        EXPECT_EQ((*strings)[" - L"].stringValue(), " - G");
        EXPECT_EQ((*strings)["Line\nBreak"].stringValue(), "Два\nслова \"q\" é");
        EXPECT_EQ((*strings)["plain"].stringValue(), "word");
        EXPECT_EQ((*strings)["alone"].stringValue(), "alone");
        // Five entries and no more: the two comments must not turn into keys.
        EXPECT_EQ(strings->size(), 5u);
    }
}

TEST(PropertyList, OldStyleSyntaxErrorsNameTheLine)
{
    NSError error;
    EXPECT_FALSE(PropertyList::parse("\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";", &error));
    EXPECT_EQ(error.localizedDescription.rfind("line 3", 0), 0u) << error.localizedDescription;
    EXPECT_FALSE(PropertyList::parse("\"a\" = \"unterminated;", &error));
    EXPECT_FALSE(PropertyList::parse("/* never closed", &error));

    auto nested = PropertyList::parse("{ list = (1, \"two\", { k = v; },); bytes = <0aFF>; }");
    ASSERT_TRUE(nested);
    EXPECT_EQ((*nested)["list"][1].stringValue(), "two");
    EXPECT_EQ((*nested)["list"][2]["k"].stringValue(), "v");
    EXPECT_EQ(*(*nested)["bytes"].asData(), (Data { 0x0a, 0xff }));
}

} // namespace
