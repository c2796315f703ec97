#pragma once
// A streaming parser for the big parts of an .xlsx (the sheet, the shared
// strings): expat, fed as the part unpacks, with element names reduced to
// their local names. Much faster than QXmlStreamReader on a sheet of a
// million cells, and the part is never held whole.
#include "products/SheetReading.h"

#include <QString>

#include <optional>
#include <string>

struct XML_ParserStruct;

namespace SpreadsheetReader::detail {

class XmlPartParser {
public:
    explicit XmlPartParser(const QString& part);
    virtual ~XmlPartParser();
    XmlPartParser(const XmlPartParser&) = delete;
    XmlPartParser& operator=(const XmlPartParser&) = delete;

    // The next bytes of the part; last ends it. Throws the first failure of a
    // handler, or the damage of malformed XML.
    void feed(const char* data, int size, bool last);
    // The part's unpacked size, told before it is fed.
    void sized(qint64 bytes) { m_size = bytes; }

protected:
    // name: the local name; attributes: name, value, ..., nullptr (UTF-8).
    virtual void start(const char* name, const char** attributes) = 0;
    virtual void end(const char* name) = 0;
    virtual void text(const char* data, int size) = 0;

    // How far the parse is, in bytes of the part, and how far it goes.
    qint64 offset() const;
    qint64 size() const { return m_size; }
    const QString& part() const { return m_part; }
    static const char* attribute(const char** attributes, const char* name);
    // The same by the attribute's local name, whatever its namespace ("r:id").
    static const char* attributeOfLocalName(const char** attributes, const char* name);

private:
    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onText(void* self, const char* data, int size);
    static void onDoctype(void* self, const char*, const char*, const char*, int);
    // Handlers must not throw through expat: the failure waits here.
    template<typename F>
    void guarded(F&& f);

    QString m_part;
    XML_ParserStruct* m_parser = nullptr;
    qint64 m_size = 0;
    std::optional<Failure> m_failure;
};

// The text of an <si> or <is> element: its <t>, or the <t> of each run;
// phonetic hints (<rPh>) are left out. Fed the events inside the element.
class RichText {
public:
    void start(const char* name);
    void end(const char* name);
    void text(const char* data, int size);
    QString take();

private:
    int m_phonetic = 0;
    bool m_inText = false;
    std::string m_run;
    QString m_text;
};

// ASCII text up to 32 characters seen as a QStringView without an allocation;
// other text is converted.
class AsciiView {
public:
    explicit AsciiView(const char* text);
    QStringView view() const { return m_long.isNull() ? QStringView(m_short, m_size) : QStringView(m_long); }

private:
    char16_t m_short[32];
    qsizetype m_size = 0;
    QString m_long;
};

} // namespace SpreadsheetReader::detail
