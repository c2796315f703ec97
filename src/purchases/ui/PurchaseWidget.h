#pragma once
#include "purchases/PurchaseCardFigures.h"

#include <QWidget>

class QLabel;

// The purchases card of the home page: what was bought, what was paid for it
// and what the shop owes its suppliers now, and how many purchases there are.
// Redraws when the purchases or the suppliers' balances change.
class PurchaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseWidget(QWidget* parent = nullptr);
    void redraw();

private:
    void showFigures(const PurchaseCardFigures& figures);

    QList<QLabel*> m_values; // total purchases, amount paid, outstanding
    QLabel* m_count = nullptr;
};
