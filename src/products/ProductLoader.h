#pragma once
#include "core/Result.h"
#include "products/ProductList.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSet>

#include <functional>

// Reads the products table into the list: whole, in slices between the
// window's turns (so that a screen draws its first rows before a large
// catalogue is read), or again the rows a write or a download touched.
// Every change to the list is handed to `announce`; the outcome of each read
// that fills the whole list (a whole read, the last slice, the whole read a
// failed slice or refresh falls back on) is handed to `keep`.
class ProductLoader : public QObject {
public:
    using Announce = std::function<void(const ProductList::Touch&)>;
    using Keep = OutcomeDone;
    ProductLoader(ProductList& list, Announce announce, Keep keep, QObject* parent = nullptr);

    // The list is in use (maybe still being read).
    bool loaded() const { return m_loaded; }
    // Every row has been read.
    bool complete() const { return m_complete; }

    // Reads the whole table again.
    Outcome readAll();
    // Starts reading in slices, unless the list is in use already.
    void start();
    // Reads what is not read yet, at once.
    void finish();
    // Puts these rows, as the table now holds them, into the list (rows gone
    // from the table leave it).
    void refreshRowids(const QList<qint64>& rowids);
    void refreshIds(const QSet<qint64>& ids);
    // Puts rows just written into the list in table order.
    void apply(QList<ProductRow> rows);
    // The rows a statement returns: rowid first, then the model's columns.
    static QList<ProductRow> readRows(const QString& statement, const QVariantList& params);

private:
    // The first read of a screen: rows enough to fill it; the rest a frame later.
    static constexpr int kFirstRows = 100;
    static constexpr int kFrameMs = 16;
    // Reads the next rows after the watermark until the deadline; true when the table ended.
    bool readSlice(const QDeadlineTimer& deadline, int maxRows = -1);
    void scheduleSlice(int delayMs = 0);
    Outcome readTable();

    ProductList& m_list;
    Announce m_announce;
    Keep m_keep;
    bool m_loaded = false;
    bool m_complete = false;
    qint64 m_watermark = 0; // rows up to this rowid are in the list; later slices read the rest
};
