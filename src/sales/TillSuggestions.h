#pragma once
#include <QString>

#include <vector>

class CustomerController;
class ProductsController;

// The suggestions under one of the till's search fields: positions in the
// controller's list (no copies of its records), or the single "Add New: "
// entry when nothing matched; the highlighted row wraps both ways.
class TillSuggestions {
public:
    static inline const QString addNewPrefix = QStringLiteral("Add New: ");

    int count() const { return m_addNew.isEmpty() ? int(m_positions.size()) : 1; }
    bool isEmpty() const { return count() == 0; }
    int highlighted() const { return m_highlighted; }
    // The position in the controller's list of row i; -1 for the "Add New: " row.
    int position(int row) const { return m_addNew.isEmpty() ? m_positions[size_t(row)] : -1; }
    bool isAddNew() const { return !m_addNew.isEmpty(); }
    // "Add New: " and the text typed.
    QString addNewName() const { return addNewPrefix + m_addNew; }
    // The text typed, for the dialog that makes the new record.
    const QString& typed() const { return m_addNew; }

    void moveDown();
    void moveUp();
    void clear();

    // Every product whose name (any case) or item code holds the text, in
    // list order; a whole item code puts its product first. With
    // wholeCodeOnly, a whole item code gives that product alone (the rest is
    // searched later): false then, true when the search is complete.
    bool searchProducts(const ProductsController& products, const QString& text, bool wholeCodeOnly = false);
    // Every customer whose name (any case), phone or id holds the text.
    void searchCustomers(const CustomerController& customers, const QString& text);

private:
    void finish(const QString& text);

    std::vector<int> m_positions;
    QString m_addNew;
    int m_highlighted = -1;
};
