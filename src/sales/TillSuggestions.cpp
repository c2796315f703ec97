#include "sales/TillSuggestions.h"

#include "parties/CustomerController.h"
#include "products/ProductsController.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// The decimal text of the number holds the digits (no text is made per row).
bool codeHolds(qint64 number, std::string_view digits)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    return std::string_view(buffer, size_t(end - buffer)).find(digits) != std::string_view::npos;
}

bool holds(const std::optional<QString>& field, const QString& text, Qt::CaseSensitivity cs)
{
    return field && field->contains(text, cs);
}

} // namespace

void TillSuggestions::moveDown()
{
    if (const int n = count(); n > 0)
        m_highlighted = (m_highlighted + 1) % n;
}

void TillSuggestions::moveUp()
{
    if (const int n = count(); n > 0)
        m_highlighted = (m_highlighted - 1 + n) % n;
}

void TillSuggestions::clear()
{
    m_positions.clear();
    m_addNew.clear();
    m_highlighted = -1;
}

void TillSuggestions::finish(const QString& text)
{
    if (m_positions.empty())
        m_addNew = text;
    m_highlighted = count() > 0 ? 0 : -1;
}

bool TillSuggestions::searchProducts(const ProductsController& controller, const QString& text, bool wholeCodeOnly)
{
    clear();
    if (text.isEmpty())
        return true;
    const QList<ProductsModel>& products = controller.products();
    // A scanned or typed code: its product first, so Enter takes it.
    int first = -1;
    if (const ProductsModel* exact = controller.findByItemCode(text))
        first = int(exact - products.constData());
    if (first >= 0 && first < products.size())
        m_positions.push_back(first);
    if (wholeCodeOnly && !m_positions.empty()) {
        m_highlighted = 0;
        return false;
    }
    for (int i : controller.positionsByNameOrCode(text, true)) {
        if (i != first)
            m_positions.push_back(i);
    }
    finish(text);
    return true;
}

void TillSuggestions::searchCustomers(const CustomerController& controller, const QString& text)
{
    clear();
    if (text.isEmpty())
        return;
    const QList<CustomerModel>& customers = controller.customers();
    const bool idCanMatch = allDigits(text);
    const std::string digits = idCanMatch ? text.toStdString() : std::string();
    for (int i = 0; i < customers.size(); ++i) {
        const CustomerModel& c = customers[i];
        if (holds(c.name, text, Qt::CaseInsensitive) || holds(c.phone, text, Qt::CaseSensitive)
            || (idCanMatch && codeHolds(c.id, digits)))
            m_positions.push_back(i);
    }
    finish(text);
}
