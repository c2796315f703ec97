#pragma once
#include "core/Controller.h"
#include "sales/SalesCardFigures.h"

#include <QDate>

// The figures of the home page's sales cards, held once for all of them and
// recomputed at the first read after what they are made of changed, or after
// the day turned: the chart's of the sale lines; the profit of the sale lines,
// the sales (their invoice discounts) and the return lines; the summary of the
// sales and the customers' balances. A sync mark changes no figure and is
// ignored; changes that arrive together (the rows of one booking) give one
// signal.
class SalesCardsController : public Controller {
    Q_OBJECT
public:
    explicit SalesCardsController(QObject* parent = nullptr);

    const SalesCardFigures::LineFigures& lineFigures();
    const SalesCardFigures::Profit& profit();
    const SalesCardFigures::Summary& summary();
    bool linesLoading() const;
    // The passes over the lines so far.
    int lineComputations() const { return m_lineComputations; }

signals:
    void linesChanged();
    void profitChanged();
    void salesChanged();

private:
    // One set of figures: whether it is of the rows now stored and whether
    // its signal is on its way.
    struct Followed {
        bool fresh = false;
        bool announced = false;
        void (SalesCardsController::*signal)() = nullptr;
    };
    // Follows a sales table's controller; a new revision makes the figures stale.
    template <class Rows>
    void follow(Rows* rows, std::initializer_list<Followed*> figures);
    void stale(Followed& figures);

    Followed m_linesState{false, false, &SalesCardsController::linesChanged};
    Followed m_profitState{false, false, &SalesCardsController::profitChanged};
    Followed m_salesState{false, false, &SalesCardsController::salesChanged};
    SalesCardFigures::LineFigures m_lines;
    SalesCardFigures::Profit m_profit;
    SalesCardFigures::Summary m_summary;
    QDate m_linesDay;
    QDate m_profitDay;
    int m_lineComputations = 0;
};
