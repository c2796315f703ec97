/*
 * Turns the bytes of a workbook part into element and text events for a subclass, using expat.
 * feed() pushes bytes in; expat calls the static handlers, which find the object through the user
 * data and run the virtual start(), end() or text() inside guarded(). A failure there is kept in
 * m_failure, stops the parse and is rethrown once XML_Parse() has returned. RichText and AsciiView
 * serve the text of such events: one gathers runs, the other widens short text.
 */
#include "products/XmlPartParser.h"

#include <expat.h>

#include <cstring>
#include <new>

namespace SpreadsheetReader::detail {
namespace {

// Namespaced names come as "<uri>\1<local>".
constexpr char kNamespaceSeparator = '\x01';

// The result points into name itself, so it lives no longer than expat's string. A name without a
// namespace has no separator and comes back whole.
const char* localName(const char* name)
{
    const char* cut = std::strrchr(name, kNamespaceSeparator);
    return cut ? cut + 1 : name;
}

bool is(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

// UTF-8 takes at most three bytes for a character of a text's count: more
// bytes than this are more characters than a cell holds.
constexpr size_t kMaxCellBytes = 3 * size_t(kMaxCellChars);

} // namespace

XmlPartParser::XmlPartParser(const QString& part)
    : m_part(part)
    , m_parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator))
{
    if (!m_parser)
        throw std::bad_alloc();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &XmlPartParser::onStart, &XmlPartParser::onEnd);
    XML_SetCharacterDataHandler(m_parser, &XmlPartParser::onText);
    // A workbook part has no document type; one could only declare entities.
    XML_SetStartDoctypeDeclHandler(m_parser, &XmlPartParser::onDoctype);
}

XmlPartParser::~XmlPartParser()
{
    XML_ParserFree(m_parser);
}

void XmlPartParser::feed(const char* data, int size, bool last)
{
    const XML_Status status = XML_Parse(m_parser, data, size, last ? 1 : 0);
    // Tested before the status: a stopped parse also returns an error, and expat's own message
    // about the abort would hide the real reason.
    if (m_failure)
        throw *m_failure;
    if (status != XML_STATUS_OK)
        damaged(m_part + QStringLiteral(": ") + QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser))));
}

qint64 XmlPartParser::offset() const
{
    return XML_GetCurrentByteIndex(m_parser);
}

const char* XmlPartParser::attribute(const char** attributes, const char* name)
{
    for (; *attributes; attributes += 2) {
        if (is(attributes[0], name))
            return attributes[1];
    }
    return nullptr;
}

const char* XmlPartParser::attributeOfLocalName(const char** attributes, const char* name)
{
    for (; *attributes; attributes += 2) {
        if (is(localName(attributes[0]), name))
            return attributes[1];
    }
    return nullptr;
}

template<typename F>
void XmlPartParser::guarded(F&& f)
{
    // expat may still deliver a callback after XML_StopParser(); the first failure stands and
    // later events are ignored.
    if (m_failure)
        return;
    try {
        f();
    } catch (const Failure& failure) {
        m_failure = failure;
        XML_StopParser(m_parser, XML_FALSE);
    } catch (const std::bad_alloc&) {
        m_failure = Failure{QStringLiteral("there is not enough memory to read the workbook")};
        XML_StopParser(m_parser, XML_FALSE);
    }
}

void XmlPartParser::onStart(void* self, const char* name, const char** attributes)
{
    auto* p = static_cast<XmlPartParser*>(self);
    p->guarded([&] { p->start(localName(name), attributes); });
}

void XmlPartParser::onEnd(void* self, const char* name)
{
    auto* p = static_cast<XmlPartParser*>(self);
    p->guarded([&] { p->end(localName(name)); });
}

void XmlPartParser::onText(void* self, const char* data, int size)
{
    auto* p = static_cast<XmlPartParser*>(self);
    p->guarded([&] { p->text(data, size); });
}

void XmlPartParser::onDoctype(void* self, const char*, const char*, const char*, int)
{
    auto* p = static_cast<XmlPartParser*>(self);
    p->guarded([&] { damaged(p->m_part + QStringLiteral(": it declares a document type")); });
}

void RichText::start(const char* name)
{
    if (m_inText)
        damaged(QStringLiteral("a text holds an element"));
    if (is(name, "rPh")) {
        ++m_phonetic;
    } else if (is(name, "t") && m_phonetic == 0) {
        m_inText = true;
        // expat may hand over one text in several pieces, so the bytes are gathered in m_run and
        // decoded once, in end().
        m_run.clear();
    }
}

void RichText::end(const char* name)
{
    if (is(name, "rPh")) {
        --m_phonetic;
    } else if (is(name, "t") && m_inText) {
        m_inText = false;
        m_text += QString::fromUtf8(m_run.data(), qsizetype(m_run.size()));
        // m_text holds all runs so far, so the limit applies to their sum, in UTF-16 units.
        if (m_text.size() > kMaxCellChars)
            damaged(QStringLiteral("a text holds more than 32,767 characters"));
    }
}

void RichText::text(const char* data, int size)
{
    // Whitespace between elements and the text of phonetic hints arrive here too and are dropped.
    if (!m_inText)
        return;
    m_run.append(data, size_t(size));
    // Checked on each piece, so an oversized text is refused while it still grows, before its end
    // tag.
    if (m_run.size() > kMaxCellBytes)
        damaged(QStringLiteral("a text holds more than 32,767 characters"));
}

QString RichText::take()
{
    // m_run needs no reset: the next t element clears it.
    m_phonetic = 0;
    m_inText = false;
    return std::exchange(m_text, QString());
}

AsciiView::AsciiView(const char* text)
{
    for (; text[m_size] != '\0'; ++m_size) {
        const auto c = static_cast<unsigned char>(text[m_size]);
        // A 33rd character or a non-ASCII byte gives up the buffer and converts the whole text;
        // exactly 32 characters still fit.
        if (m_size == qsizetype(std::size(m_short)) || c >= 0x80) {
            m_long = QString::fromUtf8(text);
            return;
        }
        m_short[m_size] = char16_t(c);
    }
}

} // namespace SpreadsheetReader::detail
