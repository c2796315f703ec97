#include "sales/SalesCardsController.h"

#include "core/Registry.h"
#include "sales/SalesController.h"

#include <QTimer>

SalesCardsController::SalesCardsController(QObject* parent)
    : Controller(parent)
{
    auto* lines = Registry::findOrPut<SalesDetailsController>();
    auto* sales = Registry::findOrPut<SalesController>();
    m_linesState.revision = lines->revision();
    m_salesState.revision = sales->revision();
    connect(lines, &SaleController::rowsChanged, this,
            [this, lines] { onRows(m_linesState, lines->revision(), &SalesCardsController::linesChanged); });
    connect(sales, &SaleController::rowsChanged, this,
            [this, sales] { onRows(m_salesState, sales->revision(), &SalesCardsController::salesChanged); });
}

void SalesCardsController::onRows(Followed& list, quint64 revision, void (SalesCardsController::*signal)())
{
    if (revision == list.revision)
        return;
    list.revision = revision;
    list.fresh = false;
    if (list.announced)
        return;
    list.announced = true;
    QTimer::singleShot(0, this, [this, &list, signal] {
        list.announced = false;
        emit(this->*signal)();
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

const SalesCardFigures::Summary& SalesCardsController::summary()
{
    if (!m_salesState.fresh) {
        m_summary = SalesCardFigures::summarise(Registry::findOrPut<SalesController>()->sales());
        m_salesState.fresh = true;
    }
    return m_summary;
}

bool SalesCardsController::linesLoading() const
{
    return Registry::findOrPut<SalesDetailsController>()->isLoading();
}
