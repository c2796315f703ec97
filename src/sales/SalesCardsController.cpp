#include "sales/SalesCardsController.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnDetailsController.h"

#include <QTimer>

SalesCardsController::SalesCardsController(QObject* parent)
    : Controller(parent)
{
    follow(Registry::findOrPut<SalesDetailsController>(), {&m_linesState, &m_profitState});
    follow(Registry::findOrPut<SalesController>(), {&m_profitState, &m_salesState});
    follow(Registry::findOrPut<SalesReturnDetailsController>(), {&m_profitState});
    // Payments move what the customers owe without a sale.
    connect(Registry::findOrPut<CustomerController>(), &CustomerController::customersChanged, this,
            [this] { stale(m_salesState); });
}

template <class Rows>
void SalesCardsController::follow(Rows* rows, std::initializer_list<Followed*> figures)
{
    const QList<Followed*> stales(figures);
    connect(rows, &SaleController::rowsChanged, this, [this, rows, stales, seen = rows->revision()]() mutable {
        if (rows->revision() == seen)
            return;
        seen = rows->revision();
        for (Followed* f : stales)
            stale(*f);
    });
}

void SalesCardsController::stale(Followed& figures)
{
    figures.fresh = false;
    if (figures.announced)
        return;
    figures.announced = true;
    QTimer::singleShot(0, this, [this, &figures] {
        figures.announced = false;
        emit(this->*figures.signal)();
    });
}

const SalesCardFigures::LineFigures& SalesCardsController::lineFigures()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_linesState.fresh || m_linesDay != now.date()) {
        m_lines = SalesCardFigures::compute(Registry::findOrPut<SalesDetailsController>()->salesDetails(), now);
        m_linesDay = now.date();
        m_linesState.fresh = true;
        ++m_lineComputations;
    }
    return m_lines;
}

const SalesCardFigures::Profit& SalesCardsController::profit()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_profitState.fresh || m_profitDay != now.date()) {
        m_profit = SalesCardFigures::profit(now);
        m_profitDay = now.date();
        m_profitState.fresh = true;
    }
    return m_profit;
}

const SalesCardFigures::Summary& SalesCardsController::summary()
{
    if (!m_salesState.fresh) {
        m_summary = SalesCardFigures::summarise();
        m_salesState.fresh = true;
    }
    return m_summary;
}

bool SalesCardsController::linesLoading() const
{
    return Registry::findOrPut<SalesDetailsController>()->isLoading();
}
