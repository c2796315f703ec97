#pragma once
#include <QWidget>

class QLabel;

// The purchases card of the home page: the sums of the purchase list as last
// loaded (every purchase, returned ones too; empty amounts count as 0) and
// how many purchases there are. Redraws when the list changes.
class PurchaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseWidget(QWidget* parent = nullptr);
    void redraw();

private:
    QList<QLabel*> m_values; // total purchases, amount paid, outstanding
    QLabel* m_count = nullptr;
};
