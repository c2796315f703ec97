/*
 * Removes cart lines and turns the entered grand discount into money, kept between 0 and what the
 * lines come to.
 */
#include "sales/SaleCart.h"

#include "core/TillNumbers.h"

#include <algorithm>

bool SaleCart::remove(int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_lines.removeAt(index);
    return true;
}

void SaleCart::takeGrandDiscount(const QString& text)
{
    if (text.isEmpty()) {
        m_grand = Money();
        m_grandText.clear();
        return;
    }
    const double v = TillNumbers::read(text, 0.0);
    const Money base = InvoiceTotals::of(m_lines).net();
    // With lines at 200 net, an entry of 10 gives 20 in percent mode and 10 as money.
    m_grand = m_mode == DiscountMode::percent ? Money::fromDouble(base.toDouble() * v / 100.0) : Money::fromDouble(v);
    capGrandDiscount();
}

void SaleCart::capGrandDiscount()
{
    // Line discounts above the lines' totals leave no room: never below 0.
    const Money base = std::max(InvoiceTotals::of(m_lines).net(), Money());
    // std::clamp needs a lower bound no higher than the upper one, which the floor above ensures.
    const Money capped = std::clamp(m_grand, Money(), base);
    if (capped != m_grand) {
        m_grand = capped;
        m_grandText = capped.plain();
    }
}
