/*
 * Holds the suggestion rows, the highlight and the paged product search behind them. Each search
 * starts from clear(), takes its first rows and sets the highlight; moreProducts then appends
 * later pages without moving a highlight already set. Rows and the "Add New: " text exclude each
 * other: the text is set only while there are no rows and the search has ended.
 */
#include "sales/TillSuggestions.h"

#include "parties/CustomerController.h"

TillSuggestion TillSuggestion::of(const ProductsModel& p)
{
    TillSuggestion row;
    row.id = p.id.value_or(0);
    row.name = p.item_name;
    row.code = p.item_code;
    row.salePrice = p.s_price.value_or(0.0);
    row.stock = p.quantity;
    row.unit = p.unit;
    return row;
}

TillSuggestion TillSuggestion::of(const CustomerModel& c)
{
    TillSuggestion row;
    row.id = c.id;
    row.name = c.name;
    row.phone = c.phone;
    row.balance = c.balance;
    return row;
}

const TillSuggestion* TillSuggestions::at(int row) const
{
    return m_addNew.isEmpty() && row >= 0 && size_t(row) < m_rows.size() ? &m_rows[size_t(row)] : nullptr;
}

std::optional<CustomerModel> TillSuggestions::customer(const CustomerController& customers, qint64 id)
{
    return customers.liveCustomer(id);
}

void TillSuggestions::moveDown()
{
    if (const int n = count(); n > 0)
        m_highlighted = (m_highlighted + 1) % n;
}

void TillSuggestions::moveUp()
{
    // Adding n keeps the remainder from going negative: from row 0 of 3, (0 - 1 + 3) % 3 gives row
    // 2.
    if (const int n = count(); n > 0)
        m_highlighted = (m_highlighted - 1 + n) % n;
}

void TillSuggestions::clear()
{
    m_search.stop();
    m_addText.clear();
    m_exactRowid = 0;
    m_rows.clear();
    m_addNew.clear();
    m_highlighted = -1;
}

// Keeps the text even when rows were found or pages remain, because moreProducts may have to offer
// it once the search ends.
void TillSuggestions::finish(const QString& text)
{
    // "Add New: " once the whole table was read without a match.
    m_addText = text;
    if (m_rows.empty() && m_search.ended())
        m_addNew = text;
    m_highlighted = count() > 0 ? 0 : -1;
}

bool TillSuggestions::searchProducts(const QString& text, bool wholeCodeOnly)
{
    clear();
    if (text.isEmpty())
        return true;
    // A scanned or typed code: its product first, so Enter takes it.
    if (const auto exact = ProductLookup::byItemCode(text)) {
        m_rows.push_back(TillSuggestion::of(exact->product));
        // Remembered so that take() can skip this product when the wider search finds it again;
        // otherwise it would be listed twice.
        m_exactRowid = exact->rowid;
        if (wholeCodeOnly) {
            m_highlighted = 0;
            return false;
        }
    }
    m_search.start(text, true);
    // With the code's product first no "Add New: " hangs on the rest: it may
    // come in short turns from the start.
    take(m_search.next(ProductLookup::kFirstPage, m_exactRowid != 0));
    finish(text);
    return true;
}

void TillSuggestions::searchProductNames(const QString& text)
{
    clear();
    if (text.isEmpty())
        return;
    m_search.start(text, false);
    take(m_search.next(ProductLookup::kFirstPage));
    // Sets the highlight without finish(), so m_addText stays empty and moreProducts can't offer a
    // new product either.
    m_highlighted = m_rows.empty() ? -1 : 0;
}

bool TillSuggestions::moreProducts()
{
    if (m_search.ended())
        return false;
    take(m_search.next(ProductLookup::kPage, true));
    // An earlier page may have come back empty with the table not yet read to its end, so the
    // offer is decided again here.
    if (!m_addText.isEmpty() && m_rows.empty() && m_search.ended())
        m_addNew = m_addText;
    // The first matches may come in a later turn.
    if (m_highlighted < 0 && count() > 0)
        m_highlighted = 0;
    return true;
}

void TillSuggestions::take(const QList<ProductLookup::Found>& found)
{
    for (const ProductLookup::Found& f : found) {
        if (f.rowid != m_exactRowid)
            m_rows.push_back(TillSuggestion::of(f.product));
    }
}

void TillSuggestions::searchCustomers(const CustomerController& controller, const QString& text)
{
    clear();
    if (text.isEmpty())
        return;
    for (const CustomerModel& c : controller.searchCustomers(text))
        m_rows.push_back(TillSuggestion::of(c));
    finish(text);
}
