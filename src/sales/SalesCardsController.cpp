/*
 * Holds the sales cards' figures as one cached set and decides when it is read again. A look
 * through lineFigures, profit or summary calls refreshIfStale, which reads on a worker where it
 * can and ends in received or unanswered; until then the look returns what is held. While m_fresh
 * is set, booked rows are added to the held figures instead. Changes reach listeners through
 * announce, which joins repeated signals into one.
 */
#include "sales/SalesCardsController.h"

#include "core/Registry.h"
#include "core/database/WorkerDb.h"
#include "parties/CustomerController.h"
#include "parties/PartyTotals.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnDetailsController.h"

#include <QTimer>

SalesCardsController::SalesCardsController(QObject* parent)
    : Controller(parent)
{
    auto* lines = Registry::find<SalesDetailsController>();
    auto* sales = Registry::find<SalesController>();
    auto* returned = Registry::find<SalesReturnDetailsController>();
    for (SaleController* table : std::initializer_list<SaleController*>{lines, sales, returned})
        connect(table, &SaleController::rowsReplaced, this, &SalesCardsController::stale);
    // Booked rows move the figures held; stale ones are read anew anyway.
    connect(lines, &SaleController::lineBooked, this, [this](const SaleLine& line) {
        if (!m_fresh)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        SalesCardFigures::addLine(m_figures.lines, line, now);
        SalesCardFigures::addSoldLine(m_figures.profit, line, now);
        announce(&SalesCardsController::linesChanged);
        announce(&SalesCardsController::profitChanged);
    });
    connect(sales, &SaleController::recordBooked, this, [this](const SaleRecord& sale) {
        if (!m_fresh)
            return;
        SalesCardFigures::addSale(m_figures.profit, sale, QDateTime::currentDateTime());
        SalesCardFigures::addSale(m_figures.sales, sale);
        announce(&SalesCardsController::profitChanged);
        announce(&SalesCardsController::salesChanged);
    });
    connect(returned, &SaleController::lineBooked, this, [this](const SaleLine& line) {
        if (!m_fresh)
            return;
        // This one goes back to the database and can throw; the figures are then marked for a new
        // read, since the profit would lack this line.
        try {
            SalesCardFigures::addReturnedLine(m_figures.profit, line, QDateTime::currentDateTime());
        } catch (const std::exception&) {
            stale();
            return;
        }
        announce(&SalesCardsController::profitChanged);
    });
    // A booking during a read may or may not be in it: read once more.
    for (SaleController* table : std::initializer_list<SaleController*>{lines, sales, returned}) {
        connect(table, &SaleController::rowsChanged, this, [this] { m_staleWhileReading = m_staleWhileReading || m_reading; });
    }
    // Payments move what the customers owe without a sale.
    connect(Registry::find<CustomerController>(), &CustomerController::customersChanged, this,
            [this] { announce(&SalesCardsController::salesChanged); });
}

SalesCardsController::Figures SalesCardsController::readAll(const QDateTime& now, const std::atomic_bool* stop,
                                                            SalesCardFigures::Frame widest)
{
    Figures f;
    f.lines = SalesCardFigures::read(now, stop, widest);
    f.profit = SalesCardFigures::profit(now);
    f.sales = SalesCardFigures::salesSums();
    return f;
}

void SalesCardsController::refreshIfStale()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The frames are split by today's date, so figures of an earlier day are read again; a running
    // read is not doubled.
    if ((m_fresh && m_day == now.date()) || m_reading)
        return;
    // With this cleared, rows booked during the read do not touch the old figures.
    m_fresh = false;
    m_reading = true;
    m_staleWhileReading = false;
    ++m_reads;
    // The worker fills the slot; the cards hear back however the read ended.
    auto read = std::make_shared<std::optional<Figures>>();
    // The width is copied at the start because lineFigures may widen m_widest while the worker
    // runs.
    const bool started = WorkerDb::start(
        [read, now, widest = m_widest](const std::atomic_bool& stop) {
            Figures f;
            try {
                f = readAll(now, &stop, widest);
            } catch (const std::exception&) {
                // A failed read shows no figures, as one on the window's thread does.
            }
            // A stopped read leaves the slot empty, which sends the callback to unanswered rather
            // than showing half the rows.
            if (!stop)
                *read = std::move(f);
        },
        guarded(this, [this, read, day = now.date()] {
            if (*read)
                received(**read, day);
            else
                unanswered();
        }));
    if (started)
        return;
    // No worker took the read, so it runs here. A failure still goes through received, which
    // clears m_reading and holds empty figures as fresh, so the next look does not repeat it.
    try {
        received(readAll(now, nullptr, m_widest), now.date());
    } catch (const std::exception&) {
        received({}, now.date());
    }
}

void SalesCardsController::unanswered()
{
    // Stopped for a file closing, emptied or replaced, or failed: nothing is
    // held, and the next look reads again.
    m_reading = false;
    m_staleWhileReading = false;
    stale();
}

void SalesCardsController::received(const Figures& figures, const QDate& day)
{
    m_reading = false;
    // Rows changed during the read, so its result is dropped. m_reading is cleared first, or
    // refreshIfStale would return at once.
    if (m_staleWhileReading) {
        m_staleWhileReading = false;
        refreshIfStale();
        return;
    }
    m_figures = figures;
    m_day = day;
    m_fresh = true;
    announce(&SalesCardsController::linesChanged);
    announce(&SalesCardsController::profitChanged);
    announce(&SalesCardsController::salesChanged);
}

void SalesCardsController::stale()
{
    // The old figures stay in m_figures and are still returned until a new read arrives.
    m_fresh = false;
    m_staleWhileReading = m_reading;
    announce(&SalesCardsController::linesChanged);
    announce(&SalesCardsController::profitChanged);
    announce(&SalesCardsController::salesChanged);
}

void SalesCardsController::announce(void (SalesCardsController::*signal)())
{
    if (m_announced.contains(signal))
        return;
    m_announced.append(signal);
    QTimer::singleShot(0, this, [this, signal] {
        // Taken off the list before the emit, so that a change made by a listener queues a new
        // signal.
        m_announced.removeOne(signal);
        emit(this->*signal)();
    });
}

const SalesCardFigures::LineFigures& SalesCardsController::lineFigures(SalesCardFigures::Frame frame)
{
    // Frames are numbered from narrow to wide, so a larger value needs more lines; m_widest never
    // shrinks.
    if (frame > m_widest) {
        m_widest = frame;
        stale();
    }
    refreshIfStale();
    return m_figures.lines;
}

const SalesCardFigures::Profit& SalesCardsController::profit()
{
    refreshIfStale();
    return m_figures.profit;
}

const SalesCardFigures::Summary& SalesCardsController::summary()
{
    refreshIfStale();
    // What customers owe is asked anew at each call, so a payment needs a signal but no new read
    // of the sales.
    m_summary = m_figures.sales;
    m_summary.outstanding = PartyTotals::owedByCustomers();
    return m_summary;
}
