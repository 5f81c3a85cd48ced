/*
 * Runs expat over a document held in memory and turns its C callbacks into delegate calls. The
 * object is loaded first, then parse() hands itself to expat as user data, and the static
 * functions in Callbacks recover it from there. The delegate is held weakly and looked up afresh
 * for each event, so one that dies during a parse merely stops hearing. expat_ is set only while a
 * parse runs, and abortParsing() depends on that.
 */
#include "platform/foundation/NSXMLParser.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <expat.h>
#include <limits>

struct NSXMLParser::Callbacks {
    static NSXMLParser& parserOf(void* userData) { return *static_cast<NSXMLParser*>(userData); }
    // After abortParsing expat may still finish the event it was in; the delegate hears nothing more.
    static std::shared_ptr<NSXMLParserDelegate> delegateOf(NSXMLParser& parser)
    {
        return parser.aborted_ ? nullptr : parser.delegate_.lock();
    }

    static void startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& parser = parserOf(userData);
        auto delegate = delegateOf(parser);
        if (!delegate)
            return;
        Dictionary dictionary;
        // Names and values alternate up to a null: {"id", "7", "x", "1", null} gives two entries
        // and stops at i = 4.
        for (size_t i = 0; attributes && attributes[i]; i += 2)
            dictionary.set(attributes[i], Value(attributes[i + 1]));
        delegate->parserDidStartElement(parser, name, dictionary);
    }

    static void endElement(void* userData, const XML_Char* name)
    {
        auto& parser = parserOf(userData);
        if (auto delegate = delegateOf(parser))
            delegate->parserDidEndElement(parser, name);
    }

    static void characters(void* userData, const XML_Char* text, int length)
    {
        auto& parser = parserOf(userData);
        // The text has no terminating NUL, so the length must be passed along.
        if (auto delegate = delegateOf(parser))
            delegate->parserFoundCharacters(parser, std::string(text, static_cast<size_t>(length)));
    }

    // Refuses every external entity: a document never makes us read another file.
    static int externalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        // A zero result makes expat fail the parse, so a document using an external entity ends in
        // an error instead of being read with a gap.
        return XML_STATUS_ERROR;
    }
};

bool NSXMLParser::initWithContentsOfFile(const std::string& path)
{
    auto bytes = stringWithContentsOfFile(path);
    if (!bytes)
        return false;
    data_ = std::move(*bytes);
    return true;
}

void NSXMLParser::initWithData(std::string data)
{
    data_ = std::move(data);
}

bool NSXMLParser::parse()
{
    if (parsed_)
        return false;
    // Set before any delegate call, so a nested parse() from a callback is refused too.
    parsed_ = true;
    // Keeps this object alive if a delegate drops the last reference to it during the parse.
    auto keepAlive = weak_from_this().lock();
    XML_Parser expat = XML_ParserCreate("UTF-8");
    if (!expat)
        return false;
    expat_ = expat;
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, &Callbacks::startElement, &Callbacks::endElement);
    XML_SetCharacterDataHandler(expat, &Callbacks::characters);
    XML_SetExternalEntityRefHandler(expat, &Callbacks::externalEntity);
    XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);

    if (auto delegate = delegate_.lock())
        delegate->parserDidStartDocument(*this);

    bool ok = true;
    std::string_view rest = data_;
    // expat takes int lengths; a huge document goes in pieces.
    constexpr size_t chunk = 1 << 30;
    // Runs once even for empty data, because expat needs the final call to report that no element
    // was found. With 2.5 GiB the sizes are 1, 1 and 0.5 GiB, and only the third is marked last.
    do {
        size_t size = std::min(rest.size(), chunk);
        bool last = size == rest.size();
        if (XML_Parse(expat, rest.data(), static_cast<int>(size), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        rest.remove_prefix(size);
    } while (!rest.empty());

    // Must be read before the parser is freed. Expat counts columns from 0, hence the 1 added.
    line_ = static_cast<long>(XML_GetCurrentLineNumber(expat));
    column_ = static_cast<long>(XML_GetCurrentColumnNumber(expat)) + 1;
    if (!ok) {
        hasError_ = true;
        if (aborted_) {
            error_ = NSError { NSXMLParserErrorDomain, NSXMLParserDelegateAbortedParseError,
                stringWithFormat("line %ld, column %ld: parsing aborted", line_, column_), {} };
        } else {
            XML_Error code = XML_GetErrorCode(expat);
            error_ = NSError { NSXMLParserErrorDomain, static_cast<int>(code),
                stringWithFormat("line %ld, column %ld: %s", line_, column_, XML_ErrorString(code)), {} };
        }
    }
    XML_ParserFree(expat);
    expat_ = nullptr;

    // Uses delegate_ directly, since delegateOf() would hide the closing error from a delegate
    // that aborted.
    if (auto delegate = delegate_.lock()) {
        if (ok)
            delegate->parserDidEndDocument(*this);
        else
            delegate->parserParseErrorOccurred(*this, error_);
    }
    return ok;
}

void NSXMLParser::abortParsing()
{
    if (!expat_ || aborted_)
        return;
    aborted_ = true;
    // XML_FALSE makes the stop final: XML_Parse then returns an error, which parse() reports as an
    // abort because aborted_ is set.
    XML_StopParser(static_cast<XML_Parser>(expat_), XML_FALSE);
}
