#pragma once
#include "products/ProductsModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// Products read one at a time by indexed key, and the entry fields' searches
// read a page at a time: a till finds a product without the whole catalogue
// in memory.
namespace ProductLookup {

struct Found {
    qint64 rowid = 0;
    ProductsModel product;
};

// Each the first product in table order that is not deleted:
// with this id;
std::optional<ProductsModel> byId(qint64 id);
// with this rowid (a list's key);
std::optional<ProductsModel> byRowid(qint64 rowid);
// with this name;
std::optional<ProductsModel> byName(const QString& name);
// with this item code (with a branch, the first of that branch);
std::optional<Found> byItemCode(qint64 itemCode, std::optional<qint64> branchId = std::nullopt);
// with this scanned or typed code, compared as a number ("00123" finds 123).
std::optional<Found> byItemCode(const QString& code, std::optional<qint64> branchId = std::nullopt);
struct Page {
    QList<Found> rows;
    bool ended = false; // no match after the last row of this page
};
// The products whose name holds the text in any case or, with codes, whose
// item code's decimal text holds it: in table order, at most limit of them,
// among the rows after afterRowid up to untilRowid (none: to the end).
Page byNameOrCode(const QString& text, bool codes, qint64 afterRowid, int limit,
                  std::optional<qint64> untilRowid = std::nullopt);

// A field's first page, and each later page; a later page looks at this
// many rows of the table at most, so that each turn stays short.
constexpr int kFirstPage = 50;
constexpr int kPage = 500;
constexpr qint64 kRowsATurn = 10000;

// One such search read page by page: a field shows the first page at once
// and takes the rest a page per turn of the event loop.
class Search {
public:
    void start(const QString& text, bool codes);
    void stop() { m_ended = true; }
    // The next matches; within kRowsATurn rows of the table when bounded
    // (fewer than limit then says nothing of the end).
    QList<Found> next(int limit, bool bounded = false);
    bool ended() const { return m_ended; }
    const QString& text() const { return m_text; }

private:
    QString m_text;
    bool m_codes = false;
    qint64 m_after = 0;
    qint64 m_lastRowid = 0;
    bool m_ended = true;
};

// Runs step a turn of the event loop at a time (in context's thread, while
// context lives) for as long as it returns true: the rest of a search.
void eachTurn(QObject* context, std::function<bool()> step);

} // namespace ProductLookup
