#include "products/ProductSearch.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Only digits and a sign can be held by the decimal text of an item code.
bool canBeCode(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

// The decimal text of the number holds the digits (no text is made per row).
bool codeHolds(qint64 number, std::string_view digits)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
    return std::string_view(buf, size_t(end - buf)).find(digits) != std::string_view::npos;
}

} // namespace

bool ProductSearch::setText(const QString& text)
{
    if (text == m_text)
        return false;
    m_text = text;
    const QString needle = text.toLower();
    m_codeCanMatch = canBeCode(needle);
    m_code = needle.toStdString();
    return true;
}

bool ProductSearch::matches(const ProductsModel& p) const
{
    const auto has = [this](const std::optional<QString>& field) {
        return field && !field->isEmpty() && field->contains(m_text, Qt::CaseInsensitive);
    };
    return has(p.item_name) || has(p.category) || has(p.brand) || matchesCode(p);
}

bool ProductSearch::matchesCode(const ProductsModel& p) const
{
    return p.item_code && m_codeCanMatch && codeHolds(*p.item_code, m_code);
}

std::vector<int> ProductSearch::positions(const ProductList& list) const
{
    const QList<ProductsModel>& rows = list.rows();
    std::vector<int> out;
    out.reserve(size_t(rows.size()));
    if (m_text.isEmpty()) {
        for (int i = 0; i < int(rows.size()); ++i) {
            if (matches(rows.at(i)))
                out.push_back(i);
        }
        return out;
    }
    list.buildSearchKeys();
    const QString needle = m_text.toCaseFolded();
    for (int i = 0; i < int(rows.size()); ++i) {
        if (QStringView(list.searchKey(i)).contains(needle) || matchesCode(rows.at(i)))
            out.push_back(i);
    }
    return out;
}

std::vector<int> ProductSearch::byNameOrCode(const ProductList& list, const QString& text, bool codes)
{
    list.buildSearchKeys();
    std::vector<int> out;
    if (text.isEmpty())
        return out;
    const QString needle = text.toCaseFolded();
    const bool codeCanMatch = codes && canBeCode(needle);
    const std::string digits = codeCanMatch ? needle.toStdString() : std::string();
    const QList<ProductsModel>& rows = list.rows();
    for (int i = 0; i < int(rows.size()); ++i) {
        const ProductsModel& p = rows.at(i);
        // The name leads its key; case folding keeps a text's length.
        const qsizetype nameLength = p.item_name ? p.item_name->size() : 0;
        if (QStringView(list.searchKey(i)).left(nameLength).contains(needle)
            || (codeCanMatch && p.item_code && codeHolds(*p.item_code, digits)))
            out.push_back(i);
    }
    return out;
}
