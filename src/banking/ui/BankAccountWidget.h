#pragma once
#include <QWidget>

class QLabel;

// The bank card of the home page: the sum of the branch's account balances
// and how many accounts there are.
class BankAccountWidget : public QWidget {
    Q_OBJECT
public:
    explicit BankAccountWidget(QWidget* parent = nullptr);
    QLabel* totalLabel() const { return m_total; }
    QLabel* countLabel() const { return m_count; }
    void redraw();

private:
    QLabel* m_total;
    QLabel* m_count;
};
