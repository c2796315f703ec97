#pragma once
#include <QWidget>

class QVBoxLayout;

// The sales card of the home page's summary grid: the sums of the net
// amounts, the amounts paid and the stored balances of every sale held
// (returned ones included), and how many sales there are. Translated texts.
class SalesWidget : public QWidget {
    Q_OBJECT
public:
    explicit SalesWidget(QWidget* parent = nullptr);

    // The metric values as shown ("150.00"), top to bottom, and the footer.
    QStringList metricTexts() const;
    QString footerText() const;

private:
    void redraw();

    QWidget* m_figures = nullptr;
    QVBoxLayout* m_column = nullptr;
};
