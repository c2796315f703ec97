#pragma once
#include "core/Controller.h"
#include "sales/SalesCardFigures.h"

#include <QDate>

// The figures of the home page's sales cards, held once for all of them and
// recomputed at the first read after the sale lines (or the sales) changed, or
// after the day turned. A sync mark changes no figure and is ignored; changes
// that arrive together (the lines of one booking) give one signal.
class SalesCardsController : public Controller {
    Q_OBJECT
public:
    explicit SalesCardsController(QObject* parent = nullptr);

    const SalesCardFigures::LineFigures& lineFigures();
    const SalesCardFigures::Summary& summary();
    bool linesLoading() const;
    // The passes over the lines so far.
    int lineComputations() const { return m_lineComputations; }

signals:
    void linesChanged();
    void salesChanged();

private:
    // One followed list: the revision seen, whether the figures are of it and
    // whether its signal is on its way.
    struct Followed {
        quint64 revision = 0;
        bool fresh = false;
        bool announced = false;
    };
    void onRows(Followed& list, quint64 revision, void (SalesCardsController::*signal)());

    Followed m_linesState;
    Followed m_salesState;
    SalesCardFigures::LineFigures m_lines;
    SalesCardFigures::Summary m_summary;
    QDate m_linesDay;
    int m_lineComputations = 0;
};
