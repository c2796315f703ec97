#pragma once
#include "products/ProductLookup.h"

#include <QString>

#include <optional>
#include <vector>

class CustomerController;
struct CustomerModel;

// One suggested record as it stood when the suggestions were made: its id
// and what its row shows. The stored rows may change between showing and
// choosing, so a row is drawn from these copies and a choice reads the record
// again from the table by its id, never by a position.
struct TillSuggestion {
    qint64 id = 0;
    std::optional<QString> name;
    // A product's.
    std::optional<qint64> code;
    double salePrice = 0;
    std::optional<double> stock;
    std::optional<QString> unit;
    // A customer's.
    std::optional<QString> phone;
    double balance = 0;

    static TillSuggestion of(const ProductsModel& product);
    static TillSuggestion of(const CustomerModel& customer);
};

// The suggestions under a search field of the till or the return dialog,
// or the single "Add New: " entry when nothing matched; the highlighted row
// wraps both ways.
class TillSuggestions {
public:
    static inline const QString addNewPrefix = QStringLiteral("Add New: ");

    int count() const { return m_addNew.isEmpty() ? int(m_rows.size()) : 1; }
    bool isEmpty() const { return count() == 0; }
    int highlighted() const { return m_highlighted; }
    // Row i as it was suggested; nullptr for the "Add New: " row or a row out of range.
    const TillSuggestion* at(int row) const;
    bool isAddNew() const { return !m_addNew.isEmpty(); }
    // "Add New: " and the text typed.
    QString addNewName() const { return addNewPrefix + m_addNew; }
    // The text typed, for the dialog that makes the new record.
    const QString& typed() const { return m_addNew; }

    void moveDown();
    void moveUp();
    void clear();

    // Every product whose name (any case) or item code holds the text, in
    // table order; a whole item code puts its product first. The first page
    // comes at once, the rest through moreProducts. With wholeCodeOnly, a
    // whole item code gives that product alone (the rest is searched later):
    // false then, true otherwise.
    bool searchProducts(const QString& text, bool wholeCodeOnly = false);
    // Every product whose name (any case) holds the text; no "Add New: " row.
    void searchProductNames(const QString& text);
    // The next page of the product search; false when nothing was left.
    bool moreProducts();
    bool hasMoreProducts() const { return !m_search.ended(); }

    // The first customers whose name (any case), phone or id holds the text,
    // found by the database.
    void searchCustomers(const CustomerController& customers, const QString& text);

    // The live customer as stored now, by id; none when gone.
    static std::optional<CustomerModel> customer(const CustomerController& customers, qint64 id);

private:
    void finish(const QString& text);
    void take(const QList<ProductLookup::Found>& found);

    ProductLookup::Search m_search;
    qint64 m_exactRowid = 0; // the whole code's product, put first
    std::vector<TillSuggestion> m_rows;
    QString m_addNew;
    // The text a product search offers to add when it ends without a match.
    QString m_addText;
    int m_highlighted = -1;
};
