#pragma once
#include "core/InvoiceItem.h"
#include "core/InvoiceTotals.h"
#include "core/Money.h"
#include "sales/TillTypes.h"

#include <QList>
#include <QString>

// The till's cart: its lines, how discounts are entered, the grand discount
// and the totals, all in cents.
class SaleCart {
public:
    const QList<InvoiceItem>& lines() const { return m_lines; }
    void add(const InvoiceItem& line) { m_lines.append(line); }
    // False for an index out of range.
    bool remove(int index);

    DiscountMode discountMode() const { return m_mode; }
    DiscountScope discountScope() const { return m_scope; }
    void setDiscountMode(DiscountMode mode) { m_mode = mode; }
    void setDiscountScope(DiscountScope scope) { m_scope = scope; }

    // The grand discount field's text and the amount it stands for.
    const QString& grandDiscountText() const { return m_grandText; }
    void setGrandDiscountText(const QString& text) { m_grandText = text; }
    // The amount of the text: a percentage of what the lines come to after
    // their own discounts, or money; kept within 0 and that.
    void takeGrandDiscount(const QString& text);
    // After a line went: no more off than the lines leave.
    void capGrandDiscount();

    Money totalAmount() const { return InvoiceTotals::of(m_lines).gross; }
    Money totalProductDiscount() const { return InvoiceTotals::of(m_lines).discounts; }
    Money grandDiscount() const { return m_grand; }
    Money netAmount() const { return InvoiceTotals::of(m_lines).net() - m_grand; }

    // An empty cart, amounts off the lines, no grand discount.
    void reset() { *this = {}; }

private:
    QList<InvoiceItem> m_lines;
    DiscountMode m_mode = DiscountMode::amount;
    DiscountScope m_scope = DiscountScope::product;
    QString m_grandText = QStringLiteral("0");
    Money m_grand;
};
