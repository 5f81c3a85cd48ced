#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <string_view>

class NSXMLParser;

// What an NSXMLParser tells its delegate, in document order. Every call is
// optional. A parse ends with exactly one of parserDidEndDocument (the whole
// document was read) or parserParseErrorOccurred (it was not, or the delegate
// aborted).
class NSXMLParserDelegate {
public:
    virtual ~NSXMLParserDelegate() = default;

    virtual void parserDidStartDocument(NSXMLParser&) { }
    virtual void parserDidEndDocument(NSXMLParser&) { }
    // Attributes in document order.
    virtual void parserDidStartElement(NSXMLParser&, const std::string& elementName, const Dictionary& attributes) { }
    virtual void parserDidEndElement(NSXMLParser&, const std::string& elementName) { }
    // Text may come in several pieces for one run of text.
    virtual void parserFoundCharacters(NSXMLParser&, const std::string& characters) { }
    // The error's description reads "line L, column C: message".
    virtual void parserParseErrorOccurred(NSXMLParser&, const NSError& error) { }
};

// An event-driven reader of a whole XML document (expat). External entities
// and DTDs are never fetched.
//
//   auto parser = alloc_init<NSXMLParser>(&NSXMLParser::initWithContentsOfFile, path); // null if unreadable
//   parser->setDelegate(self<XMLParser>());
//   bool ok = parser->parse();
class NSXMLParser : public NSObject {
public:
    static constexpr const char* NSXMLParserErrorDomain = "NSXMLParserErrorDomain";
    // The delegate called abortParsing().
    static constexpr int NSXMLParserDelegateAbortedParseError = 512;

    // False (the phone's nil) when the file cannot be read.
    bool initWithContentsOfFile(const std::string& path);
    void initWithData(std::string data);

    void setDelegate(std::weak_ptr<NSXMLParserDelegate> delegate) { delegate_ = std::move(delegate); }
    // Reads the document, calling the delegate; true when it was read whole.
    // A parser parses once.
    bool parse();
    // From inside a delegate call: stop, and report an abort error.
    void abortParsing();

    // Where the reader is (1-based), also when an error was reported.
    long lineNumber() const { return line_; }
    long columnNumber() const { return column_; }
    const NSError* parserError() const { return hasError_ ? &error_ : nullptr; }

private:
    struct Callbacks;
    friend struct Callbacks;

    std::string data_;
    std::weak_ptr<NSXMLParserDelegate> delegate_;
    void* expat_ { nullptr };
    bool parsed_ { false };
    bool aborted_ { false };
    bool hasError_ { false };
    NSError error_;
    long line_ { 0 };
    long column_ { 0 };
};
