#include "net/JsonCount.h"

#include <array>
#include <vector>

namespace {
// Deeper than this the decoder refuses the text anyway.
constexpr size_t kMaxDepth = 1024;
} // namespace

JsonCount countJson(QByteArrayView text)
{
    JsonCount out;
    std::vector<bool> isList; // the open containers, outermost first
    std::array<qint64, 3> elements{}; // elements of the open lists of the first two levels, by depth
    bool inString = false;
    bool escaped = false;
    bool expectValue = true; // at the start, after '[', ':' and a list's ','
    const auto valueStarts = [&] {
        ++out.values;
        if (!isList.empty() && isList.back() && isList.size() <= 2) {
            const qint64 n = ++elements[isList.size()];
            if (n > out.longestList)
                out.longestList = n;
        }
        expectValue = false;
    };
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            break;
        case '"':
            inString = true;
            if (expectValue) // else it is a member's name
                valueStarts();
            break;
        case '{':
        case '[':
            if (expectValue)
                valueStarts();
            if (isList.size() >= kMaxDepth)
                return out;
            isList.push_back(c == '[');
            if (isList.size() < elements.size())
                elements[isList.size()] = 0;
            expectValue = c == '[';
            break;
        case '}':
        case ']':
            if (!isList.empty())
                isList.pop_back();
            expectValue = false;
            break;
        case ':':
            expectValue = true;
            break;
        case ',':
            expectValue = !isList.empty() && isList.back();
            break;
        default: // the first character of a number, true, false or null
            if (expectValue)
                valueStarts();
            break;
        }
    }
    return out;
}
