#pragma once
#include "products/ProductList.h"

#include <QString>

#include <string>
#include <vector>

// The products screen's search: a product matches when its name, category or
// brand holds the text in any case, or the decimal text of its item code does.
class ProductSearch {
public:
    const QString& text() const { return m_text; }
    // False when the text is the one already set.
    bool setText(const QString& text);
    bool matches(const ProductsModel& product) const;
    // The matching positions of the list, ascending.
    std::vector<int> positions(const ProductList& list) const;

    // The entry fields' suggestions, whatever the screen's search: positions
    // whose name holds text in any case and, with codes, those whose item
    // code's decimal text holds it; ascending.
    static std::vector<int> byNameOrCode(const ProductList& list, const QString& text, bool codes);

private:
    bool matchesCode(const ProductsModel& product) const;

    QString m_text;
    bool m_codeCanMatch = true;
    std::string m_code; // the search text as the decimal text of a code
};
