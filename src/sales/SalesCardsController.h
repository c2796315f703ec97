#pragma once
#include "core/Controller.h"
#include "sales/SalesCardFigures.h"

#include <QDate>

// The figures of the home page's sales cards, held once for all of them as
// sums (no row): read with SQL off the window's thread at the first look, again
// after a download or when the day turned; between reads a booking moves them
// by its own rows' amounts. A sync mark changes no figure; the rows of one
// booking give one signal of each kind.
class SalesCardsController : public Controller {
    Q_OBJECT
public:
    explicit SalesCardsController(QObject* parent = nullptr);

    // The figures held (empty while the first read runs); a look starts a read
    // when they are stale. The lines are read up to the widest frame looked at
    // so far (the year at first: the home page shows the year, its month and
    // today), so a start does not read the lines of every year.
    const SalesCardFigures::LineFigures& lineFigures(SalesCardFigures::Frame frame = SalesCardFigures::Yearly);
    const SalesCardFigures::Profit& profit();
    const SalesCardFigures::Summary& summary();
    // Whether a read runs: the cards wait for it.
    bool linesLoading() const { return m_reading; }
    // The reads of the stored rows so far.
    int lineComputations() const { return m_reads; }

signals:
    void linesChanged();
    void profitChanged();
    void salesChanged();

private:
    struct Figures {
        SalesCardFigures::LineFigures lines;
        SalesCardFigures::Profit profit;
        SalesCardFigures::Summary sales; // outstanding kept apart
    };
    static Figures readAll(const QDateTime& now, const std::atomic_bool* stop, SalesCardFigures::Frame widest);

    void refreshIfStale();
    void stale();
    void received(const Figures& figures, const QDate& day);
    void unanswered();
    // Emits the signal once for the rows arriving together.
    void announce(void (SalesCardsController::*signal)());

    Figures m_figures;
    SalesCardFigures::Summary m_summary; // the sales' sums and what customers owe
    QDate m_day;                         // the day the figures are of
    SalesCardFigures::Frame m_widest = SalesCardFigures::Yearly; // of the lines read
    bool m_fresh = false;
    bool m_reading = false;
    bool m_staleWhileReading = false;
    int m_reads = 0;
    QList<void (SalesCardsController::*)()> m_announced;
};
