#include "products/ProductsController.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/OfflineDB.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/Fields.h"
#include "products/ProductWrites.h"
#include "sync/SyncUploader.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

bool finite(const std::optional<double>& v)
{
    return !v || std::isfinite(*v);
}

QString notFound(qint64 id)
{
    return QStringLiteral("Product not found with ID: ") + QString::number(id);
}

bool finiteNumbers(const ProductsModel& p)
{
    return finite(p.p_price) && finite(p.s_price) && finite(p.margin) && finite(p.quantity)
        && std::isfinite(p.low_quantity_threshold);
}

// The columns ProductWrites writes (and the pull sets), in its order.
const char* const kWritten[] = {"item_code", "item_name", "category", "manufacture", "brand", "p_price", "s_price",
                                "margin", "quantity", "low_quantity_threshold", "unit", "date", "branchId",
                                "server_id"};

// Name, category and brand case-folded into one text, so that a keystroke
// searches with a plain (fast) comparison; the line breaks keep a search from
// matching across two fields.
QString searchKey(const ProductsModel& p)
{
    QString key;
    for (const std::optional<QString>* field : {&p.item_name, &p.category, &p.brand}) {
        if (*field)
            key += (*field)->toCaseFolded();
        key += QLatin1Char('\n');
    }
    return key;
}

// Whether a row's search key, made from these fields, still holds for another version of it.
bool sameKeyFields(const ProductsModel& a, const ProductsModel& b)
{
    return a.item_name == b.item_name && a.category == b.category && a.brand == b.brand;
}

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

ProductsController::ProductsController(QObject* parent)
    : Controller(parent)
    , m_sync(new EntitySync(syncConfig(), this))
{
    connect(&m_sync->state(), &SyncState::changed, this, &ProductsController::syncStateChanged);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &ProductsController::onRowMarked);
    connect(m_sync, &EntitySync::finished, this, [this](const Outcome& o) {
        if (!o.ok())
            emit syncFailed(QStringLiteral("Sync failed: ") + o.error());
    });
}

ProductsController::~ProductsController() = default;

void ProductsController::onInit()
{
    OfflineDB::init();
    syncWithServer(); // uploads the pending rows, then pulls
}

void ProductsController::reloadFromDatabase()
{
    if (m_loaded)
        keepReload(fetchProducts());
}

void ProductsController::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    const QString needle = text.toLower();
    m_searchCodeCanMatch = canBeCode(needle);
    m_searchCode = needle.toStdString();
    emit searchTextChanged();
}

// ---- reading -------------------------------------------------------------

QList<ProductsController::Read> ProductsController::readRows(const QString& statement, const QVariantList& params) const
{
    SQLite::Statement st(sql::db(), utf8(statement));
    sql::bind(st, params);
    QList<Read> rows;
    while (st.executeStep())
        rows.append({st.getColumn(0).getInt64(), ProductsModel::fromStatement(st, 1)});
    return rows;
}

void ProductsController::ensureLoaded() const
{
    auto* self = const_cast<ProductsController*>(this);
    if (!m_loaded) {
        self->keepReload(self->fetchProducts());
        return;
    }
    if (!m_complete)
        self->readSlice(QDeadlineTimer(QDeadlineTimer::Forever));
}

const QList<ProductsModel>& ProductsController::loadedProducts()
{
    startLoading();
    return m_products;
}

std::vector<int> ProductsController::loadedFilteredPositions()
{
    startLoading();
    return matchingPositions();
}

void ProductsController::startLoading()
{
    if (m_loaded)
        return;
    m_products.clear();
    m_rowids.clear();
    m_searchKeys.clear();
    rebuildIndexes();
    m_loaded = true;
    m_complete = false;
    m_watermark = 0;
    // The first turn reads only what a screen shows at once, so that its
    // first frame is drawn with rows; the rest follows once it has been drawn.
    QTimer::singleShot(0, this, [this] {
        if (m_complete)
            return; // a whole read came first
        if (!readSlice(QDeadlineTimer(QDeadlineTimer::Forever), kFirstRows))
            scheduleSlice(kFrameMs);
    });
}

void ProductsController::scheduleSlice(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] {
        if (m_complete)
            return; // a whole read came first
        // A slice leaves the window its turn: about half a frame of reading.
        if (!readSlice(QDeadlineTimer(8)))
            scheduleSlice();
    });
}

bool ProductsController::readSlice(const QDeadlineTimer& deadline, int maxRows)
{
    QList<int> appended;
    bool ended = false;
    try {
        SQLite::Statement st(sql::db(), utf8(QStringLiteral("SELECT rowid, ") + ProductsModel::columnList()
                                             + QStringLiteral(" FROM products WHERE is_deleted = 0 AND rowid > ? "
                                                              "ORDER BY rowid")));
        st.bind(1, static_cast<int64_t>(m_watermark));
        TextPool pool;
        for (int read = 0;; ++read) {
            if (read == maxRows || (read % 64 == 63 && deadline.hasExpired()))
                break;
            if (!st.executeStep()) {
                ended = true;
                break;
            }
            const qint64 rowid = st.getColumn(0).getInt64();
            m_watermark = rowid;
            // A write may already have put a row past the watermark in the list.
            if (!m_rowids.empty() && m_rowids.back() >= rowid)
                continue;
            m_products.append(ProductsModel::fromStatement(st, 1, &pool));
            m_rowids.push_back(rowid);
            m_searchKeys.push_back(searchKey(m_products.constLast()));
            indexAppended(int(m_products.size()) - 1);
            appended.append(int(m_products.size()) - 1);
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error fetching products: ") + sql::describe(e));
        keepReload(fetchProducts());
        return true;
    }
    if (ended) {
        m_complete = true;
        m_watermark = std::numeric_limits<qint64>::max();
    }
    if (!appended.isEmpty())
        announce({}, appended, false);
    return ended;
}

const QList<ProductsModel>& ProductsController::products() const
{
    ensureLoaded();
    return m_products;
}

Outcome ProductsController::fetchProducts()
{
    try {
        const qsizetype count = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE is_deleted = 0")).toLongLong();
        QList<ProductsModel> list;
        list.reserve(count);
        std::vector<qint64> rowids;
        rowids.reserve(size_t(count));
        SQLite::Statement st(sql::db(),
                             utf8(QStringLiteral("SELECT rowid, ") + ProductsModel::columnList()
                                  + QStringLiteral(" FROM products WHERE is_deleted = 0 ORDER BY rowid")));
        // A row read again with the same name, category and brand keeps its
        // search key: a reload after a download makes keys only for the rows
        // whose texts changed (the first read makes them all).
        std::vector<QString> keys;
        keys.reserve(size_t(count));
        const bool keep = m_searchKeys.size() == m_rowids.size();
        size_t old = 0;
        TextPool pool;
        while (st.executeStep()) {
            const qint64 rowid = st.getColumn(0).getInt64();
            rowids.push_back(rowid);
            ProductsModel m = ProductsModel::fromStatement(st, 1, &pool);
            while (keep && old < m_rowids.size() && m_rowids[old] < rowid)
                ++old;
            const bool same = keep && old < m_rowids.size() && m_rowids[old] == rowid
                && sameKeyFields(m_products.at(qsizetype(old)), m);
            keys.push_back(same ? m_searchKeys[old] : searchKey(m));
            list.append(std::move(m));
        }
        m_products = std::move(list);
        m_rowids = std::move(rowids);
        m_searchKeys = std::move(keys);
        m_loaded = true;
        m_complete = true;
        m_watermark = std::numeric_limits<qint64>::max();
        rebuildIndexes();
        announce({}, {}, true);
        return {};
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error fetching products: ") + sql::describe(e));
    }
}

void ProductsController::rebuildIndexes()
{
    m_codeHead.clear();
    m_idIndex.clear();
    m_codeHead.reserve(m_products.size());
    m_idIndex.reserve(m_products.size());
    m_codeNext.assign(size_t(m_products.size()), -1);
    for (int i = int(m_products.size()) - 1; i >= 0; --i) {
        const ProductsModel& p = m_products.at(i);
        if (p.item_code) {
            auto it = m_codeHead.find(*p.item_code);
            if (it != m_codeHead.end()) {
                m_codeNext[size_t(i)] = *it;
                *it = i;
            } else {
                m_codeHead.insert(*p.item_code, i);
            }
        }
        if (p.id)
            m_idIndex.insert(*p.id, i);
    }
}

void ProductsController::indexAppended(int pos)
{
    m_codeNext.push_back(-1);
    const ProductsModel& p = m_products.at(pos);
    if (p.item_code) {
        auto it = m_codeHead.find(*p.item_code);
        if (it == m_codeHead.end()) {
            m_codeHead.insert(*p.item_code, pos);
        } else {
            int last = *it;
            while (m_codeNext[size_t(last)] >= 0)
                last = m_codeNext[size_t(last)];
            m_codeNext[size_t(last)] = pos;
        }
    }
    if (p.id && !m_idIndex.contains(*p.id))
        m_idIndex.insert(*p.id, pos);
}

void ProductsController::apply(QList<Read> rows)
{
    if (!m_loaded) {
        announce({}, {}, true); // the first read takes the table as it is then
        return;
    }
    // Many new rows (an import) grow the list in a few steps, not one per doubling.
    const qint64 lastRowid = m_rowids.empty() ? 0 : m_rowids.back();
    const qsizetype room = m_products.size()
        + std::count_if(rows.cbegin(), rows.cend(), [lastRowid](const Read& r) { return r.rowid > lastRowid; });
    if (room > m_products.capacity()) {
        m_products.reserve(std::max(room, 2 * m_products.capacity()));
        m_rowids.reserve(size_t(m_products.capacity()));
    }
    bool rebuild = false;
    bool reset = false;
    QList<int> updated;
    QSet<int> updatedAt; // updated without a linear search per row
    QList<int> appended;
    for (Read& r : rows) {
        const auto at = std::lower_bound(m_rowids.begin(), m_rowids.end(), r.rowid);
        const int pos = int(at - m_rowids.begin());
        const bool present = at != m_rowids.end() && *at == r.rowid;
        const bool visible = r.model.is_deleted == 0;
        if (!present && r.rowid > m_watermark)
            continue; // not read yet: its slice reads it as it now is
        if (present && visible) {
            ProductsModel& old = m_products[pos];
            rebuild = rebuild || old.item_code != r.model.item_code || old.id != r.model.id;
            if (!sameKeyFields(old, r.model))
                m_searchKeys[size_t(pos)] = searchKey(r.model);
            old = std::move(r.model);
            if (!updatedAt.contains(pos)) {
                updatedAt.insert(pos);
                updated.append(pos);
            }
        } else if (present) {
            m_products.removeAt(pos);
            m_searchKeys.erase(m_searchKeys.begin() + pos);
            m_rowids.erase(at);
            rebuild = true;
            reset = true;
        } else if (visible) {
            m_searchKeys.insert(m_searchKeys.begin() + pos, searchKey(r.model));
            m_products.insert(pos, std::move(r.model));
            m_rowids.insert(at, r.rowid);
            if (pos == m_products.size() - 1 && !rebuild) {
                indexAppended(pos);
            } else {
                rebuild = true;
            }
            if (pos == m_products.size() - 1)
                appended.append(pos);
            else
                reset = true;
        }
    }
    if (rebuild)
        rebuildIndexes();
    announce(updated, appended, reset);
}

void ProductsController::announce(const QList<int>& updated, const QList<int>& appended, bool reset)
{
    emit productsTouched(updated, appended, reset);
    emit productsChanged();
}

void ProductsController::refreshIds(const QSet<qint64>& ids)
{
    if (!m_loaded)
        return;
    QList<qint64> rowids;
    try {
        for (qint64 id : ids) {
            for (const sql::Row& r : sql::query(QStringLiteral("SELECT rowid FROM products WHERE id = ?"), {id}))
                rowids << r.value(QStringLiteral("rowid")).toLongLong();
            // A row inserted by a booking that then rolled back is gone.
            const int pos = m_idIndex.value(id, -1);
            if (pos >= 0 && !rowids.contains(m_rowids[size_t(pos)]))
                rowids << m_rowids[size_t(pos)];
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing products: ") + sql::describe(e));
        keepReload(fetchProducts());
        return;
    }
    refreshRowids(rowids);
}

void ProductsController::touched(qint64 id)
{
    if (!Booking::active())
        return;
    m_settleIds.insert(id);
    Booking::afterSettle(guarded(this, [this] { refreshIds(std::exchange(m_settleIds, {})); }),
                         QStringLiteral("products:refresh"));
}

void ProductsController::touchedRows(const QList<qint64>& rowids)
{
    if (!Booking::active())
        return;
    m_settleRowids << rowids;
    Booking::afterSettle(guarded(this, [this] { refreshRowids(std::exchange(m_settleRowids, {})); }), QStringLiteral("products:refreshRows"));
}

void ProductsController::rowsWritten(const QList<qint64>& rowids, Listing listing)
{
    if (listing == Listing::AtOnceAndSettled || !Booking::active())
        refreshRowids(rowids);
    touchedRows(rowids);
    uploadPendingProductsViaSocket();
}

// ---- writes --------------------------------------------------------------

Outcome ProductsController::write(std::optional<qint64> id, const QString& statement, const QVariantList& params,
                                  const QString& what)
{
    try {
        // Two rows under one id would both change: refused and rolled back.
        Booking booking;
        QList<Read> rows
            = readRows(statement + QStringLiteral(" RETURNING rowid, ") + ProductsModel::columnList(), params);
        if (rows.isEmpty())
            return fail(notFound(id.value_or(0)));
        if (rows.size() > 1)
            return fail(what + QStringLiteral("several products with ID: ") + QString::number(id.value_or(0)));
        booking.commit();
        apply(std::move(rows));
        if (id)
            touched(*id);
    } catch (const std::exception& e) {
        return fail(what + sql::describe(e));
    }
    uploadPendingProductsViaSocket();
    return {};
}

Outcome ProductsController::addProduct(const ProductsModel& p)
{
    if (!finiteNumbers(p))
        return fail(QStringLiteral("Error adding product: a number is not finite"));
    return write(p.id, ProductWrites::insertStatement(), ProductWrites::insertValues(p, TimeUtil::nowUtcIso()),
                 QStringLiteral("Error adding product: "));
}

Outcome ProductsController::updateProduct(const ProductsModel& p)
{
    if (!p.id)
        return fail(QStringLiteral("Error updating product: the product has no id"));
    if (!finiteNumbers(p))
        return fail(QStringLiteral("Error updating product: a number is not finite"));
    return write(p.id, ProductWrites::updateStatement(), ProductWrites::updateValues(p, TimeUtil::nowUtcIso()),
                 QStringLiteral("Error updating product: "));
}

Outcome ProductsController::deleteProduct(qint64 id)
{
    return write(id, QStringLiteral("UPDATE products SET is_deleted = 1, sync_status = 'pending' WHERE id = ?"), {id},
                 QStringLiteral("Error deleting product: "));
}

Outcome ProductsController::post(qint64 id, const QString& set, QVariantList params)
{
    params << TimeUtil::nowUtcIso() << id;
    const Outcome written = write(id,
                                  QStringLiteral("UPDATE products SET ") + set
                                      + QStringLiteral(", sync_status = 'pending', updated_at = ? WHERE id = ?"),
                                  params, QStringLiteral("Error updating product stock: "));
    if (written)
        dlog(QStringLiteral("Update executed for product ID: ") + QString::number(id));
    return written;
}

Outcome ProductsController::increaseProductQty(qint64 id, double quantity, const PriceChange& prices)
{
    if (!std::isfinite(quantity) || !finite(prices.purchasePrice) || !finite(prices.salePrice)
        || !finite(prices.setmargin))
        return fail(QStringLiteral("The quantity or a price is not a number (product ID: ") + QString::number(id)
                               + QLatin1Char(')'));
    // A product without a recorded stock starts from zero.
    QString set = QStringLiteral("quantity = COALESCE(quantity, 0) + ?");
    QVariantList params{quantity};
    if (prices.purchasePrice) {
        set += QStringLiteral(", p_price = ?");
        params << Money::fromDouble(*prices.purchasePrice).toDouble();
    }
    if (prices.salePrice) {
        set += QStringLiteral(", s_price = ?");
        params << Money::fromDouble(*prices.salePrice).toDouble();
    }
    if (prices.setmargin) {
        set += QStringLiteral(", margin = ?");
        params << Money::fromDouble(*prices.setmargin).toDouble();
    }
    return post(id, set, params);
}

Outcome ProductsController::decreaseProductQty(qint64 id, double quantity)
{
    if (!std::isfinite(quantity))
        return fail(QStringLiteral("The quantity is not a number (product ID: ") + QString::number(id)
                               + QLatin1Char(')'));
    return post(id, QStringLiteral("quantity = COALESCE(quantity, 0) - ?"), {quantity});
}

// ---- search and look-ups -------------------------------------------------

bool ProductsController::matchesSearch(const ProductsModel& p) const
{
    const auto has = [this](const std::optional<QString>& field) {
        return field && !field->isEmpty() && field->contains(m_searchText, Qt::CaseInsensitive);
    };
    return has(p.item_name) || has(p.category) || has(p.brand) || matchesCode(p);
}

bool ProductsController::matchesCode(const ProductsModel& p) const
{
    // The decimal text of an item code holds only digits and a sign.
    return p.item_code && m_searchCodeCanMatch && codeHolds(*p.item_code, m_searchCode);
}

std::vector<int> ProductsController::filteredPositions() const
{
    ensureLoaded();
    return matchingPositions();
}


std::vector<int> ProductsController::matchingPositions() const
{
    std::vector<int> out;
    out.reserve(size_t(m_products.size()));
    if (m_searchText.isEmpty()) {
        for (int i = 0; i < int(m_products.size()); ++i) {
            if (matchesSearch(m_products.at(i)))
                out.push_back(i);
        }
        return out;
    }
    buildSearchKeys();
    const QString needle = m_searchText.toCaseFolded();
    for (int i = 0; i < int(m_products.size()); ++i) {
        if (QStringView(m_searchKeys[size_t(i)]).contains(needle) || matchesCode(m_products.at(i)))
            out.push_back(i);
    }
    return out;
}

void ProductsController::buildSearchKeys() const
{
    // An empty key is one not made yet (a made key holds its line breaks).
    for (size_t i = 0; i < m_searchKeys.size(); ++i) {
        if (m_searchKeys[i].isEmpty())
            m_searchKeys[i] = searchKey(m_products.at(qsizetype(i)));
    }
}

std::vector<int> ProductsController::positionsByNameOrCode(const QString& text, bool codes) const
{
    ensureLoaded();
    buildSearchKeys();
    std::vector<int> out;
    if (text.isEmpty())
        return out;
    const QString needle = text.toCaseFolded();
    const bool codeCanMatch = codes && canBeCode(needle);
    const std::string digits = codeCanMatch ? needle.toStdString() : std::string();
    for (int i = 0; i < int(m_products.size()); ++i) {
        const ProductsModel& p = m_products.at(i);
        // The name leads its key; case folding keeps a text's length.
        const qsizetype nameLength = p.item_name ? p.item_name->size() : 0;
        if (QStringView(m_searchKeys[size_t(i)]).left(nameLength).contains(needle)
            || (codeCanMatch && p.item_code && codeHolds(*p.item_code, digits)))
            out.push_back(i);
    }
    return out;
}

QList<ProductsModel> ProductsController::filteredProducts() const
{
    QList<ProductsModel> out;
    for (int i : filteredPositions())
        out.append(m_products.at(i));
    return out;
}

const ProductsModel* ProductsController::findByItemCode(qint64 itemCode, std::optional<qint64> branchId) const
{
    ensureLoaded();
    for (int pos = m_codeHead.value(itemCode, -1); pos >= 0; pos = m_codeNext[size_t(pos)]) {
        const ProductsModel& p = m_products.at(pos);
        if (!branchId || p.branchId == branchId)
            return &p;
    }
    return nullptr;
}

const ProductsModel* ProductsController::findByItemCode(const QString& code, std::optional<qint64> branchId) const
{
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok, 10);
    return ok ? findByItemCode(n, branchId) : nullptr;
}

const ProductsModel* ProductsController::findById(qint64 id) const
{
    ensureLoaded();
    const int pos = m_idIndex.value(id, -1);
    return pos >= 0 ? &m_products.at(pos) : nullptr;
}

// ---- sync ----------------------------------------------------------------

UploadPlan ProductsController::uploadPlan()
{
    UploadPlan s;
    s.name = QStringLiteral("product");
    s.namespaceWord = QStringLiteral("products");
    s.event = QStringLiteral("syncProduct");
    s.wrapperKey = QStringLiteral("product");
    s.shape = UploadPlan::Shape::OneRowPerEmit;
    s.replyEvent = QStringLiteral("syncResponse");
    s.acceptStatusOk = true;
    s.table = QStringLiteral("products");
    s.keyColumn = QStringLiteral("id");
    s.updatedAtColumn = QStringLiteral("updated_at");
    s.toPayload = [](const sql::Row& row) { return uploadPayload(ProductsModel::fromMap(row)); };
    return s;
}

QJsonObject ProductsController::uploadPayload(const ProductsModel& p)
{
    using namespace Fields;
    const auto text = [](const std::optional<QString>& s) { return s ? QJsonValue(*s) : QJsonValue(); };
    QJsonObject o;
    o.insert(QStringLiteral("id"), intText(p.id));
    o.insert(QStringLiteral("item_code"), intText(p.item_code));
    o.insert(QStringLiteral("item_name"), text(p.item_name));
    o.insert(QStringLiteral("category"), text(p.category));
    o.insert(QStringLiteral("manufacture"), text(p.manufacture));
    o.insert(QStringLiteral("brand"), text(p.brand));
    o.insert(QStringLiteral("unit"), text(p.unit));
    o.insert(QStringLiteral("p_price"), moneyText(p.p_price));
    o.insert(QStringLiteral("s_price"), moneyText(p.s_price));
    o.insert(QStringLiteral("margin"), moneyText(p.margin));
    o.insert(QStringLiteral("quantity"), quantityText(p.quantity));
    o.insert(QStringLiteral("low_quantity_threshold"), quantityText(p.low_quantity_threshold));
    o.insert(QStringLiteral("date"), text(p.date));
    o.insert(QStringLiteral("branchId"), intText(p.branchId));
    o.insert(QStringLiteral("server_id"), text(p.server_id));
    o.insert(QStringLiteral("is_deleted"), p.is_deleted);
    o.insert(QStringLiteral("updated_at"), TimeUtil::nowUtcIso());
    return o;
}

DownloadPlan ProductsController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("products");
    d.path = QStringLiteral("/products/by-branchId/");
    d.requireSuccess = false; // the pull reads "data" whatever "success" says
    d.data = DownloadPlan::Data::List;
    return d;
}

MergePlan ProductsController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("product");
    m.table = QStringLiteral("products");
    m.rule = MergePlan::Rule::ServerReplacesSynced;
    // The server's is_deleted is not applied: the row is written without it.
    m.onDeleted = MergePlan::Deleted::StoreFlag;
    m.onFailure = MergePlan::OnFailure::Stop;
    m.updatedAtColumn.clear(); // updated_at keeps the local value (new rows: the column default)
    m.keepOnUpdate = {QStringLiteral("id")};
    m.toRow = [](const QJsonObject& element) {
        const ProductsModel p = ProductsModel::fromJson(element);
        const QVariantList values = ProductWrites::writtenValues(p);
        sql::Row r{{QStringLiteral("id"), Fields::bind(p.id)}};
        for (int i = 0; i < values.size() - 1; ++i) // the merge keys rows by server_id itself
            r.insert(QString::fromLatin1(kWritten[i]), values.at(i));
        return r;
    };
    return m;
}

void ProductsController::uploadPendingProductsViaSocket()
{
    m_sync->upload();
}

bool ProductsController::markProductAsSynced(qint64 id)
{
    if (!m_sync->uploader()->markSynced(id))
        return false;
    dlog(QStringLiteral("✅ Product ") + QString::number(id) + QStringLiteral(" marked as synced"));
    return true;
}

void ProductsController::onRowMarked(const QVariant& key)
{
    // Only sync_status and updated_at changed; the list shows the new state in place.
    const int pos = m_loaded ? m_idIndex.value(key.toLongLong(), -1) : -1;
    if (pos < 0)
        return;
    m_products[pos].sync_status = QStringLiteral("synced");
    announce({pos}, {}, false);
}

void ProductsController::refreshRowids(const QList<qint64>& rowids)
{
    if (!m_loaded)
        return;
    try {
        // Rows written together are neighbours (an import appends thousands):
        // each run of consecutive rowids is read in one range scan.
        sql::Prepared prepared(QStringLiteral("SELECT rowid, ") + ProductsModel::columnList()
                               + QStringLiteral(" FROM products WHERE rowid BETWEEN ? AND ?"));
        SQLite::Statement& read = prepared.statement();
        QList<qint64> ordered = rowids; // in table order, new rows append
        std::sort(ordered.begin(), ordered.end());
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
        QList<Read> rows;
        rows.reserve(ordered.size());
        const auto gone = [&](qint64 rowid) { // removed: drop it from the list
            const auto at = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
            if (at != m_rowids.end() && *at == rowid) {
                ProductsModel model = m_products.at(int(at - m_rowids.begin()));
                model.is_deleted = 1;
                rows.append({rowid, model});
            }
        };
        for (qsizetype first = 0; first < ordered.size();) {
            qsizetype last = first;
            while (last + 1 < ordered.size() && ordered.at(last + 1) == ordered.at(last) + 1)
                ++last;
            read.reset();
            read.bind(1, static_cast<int64_t>(ordered.at(first)));
            read.bind(2, static_cast<int64_t>(ordered.at(last)));
            qint64 next = ordered.at(first);
            while (read.executeStep()) {
                const qint64 rowid = read.getColumn(0).getInt64();
                for (; next < rowid; ++next)
                    gone(next);
                rows.append({rowid, ProductsModel::fromStatement(read, 1)});
                next = rowid + 1;
            }
            for (; next <= ordered.at(last); ++next)
                gone(next);
            first = last + 1;
        }
        read.reset();
        apply(std::move(rows));
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing products: ") + sql::describe(e));
        keepReload(fetchProducts());
    }
}

EntitySync::Config ProductsController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("products");
    c.cycle = EntitySync::Cycle::UploadThenPull;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.refused = [](const DownloadResult& r) -> QString {
        return r.sent && r.status != 200 && r.status != 0 ? QStringLiteral("Failed to pull products: ") + r.why
                                                         : QStringLiteral("Error pulling products: ") + r.why;
    };
    c.notStored = QStringLiteral("Error pulling products: a product could not be stored");
    c.onBatch = [this](const QList<qint64>& rowids) { refreshRowids(rowids); };
    // A list nobody has asked for yet is read when first asked, as it is then.
    c.reload = [this] { return m_loaded ? fetchProducts() : Outcome(); };
    return c;
}

void ProductsController::pullProductsFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void ProductsController::syncWithServer(Done done)
{
    m_sync->run(std::move(done));
}
