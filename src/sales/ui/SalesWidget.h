#pragma once
#include <QWidget>

class QVBoxLayout;

// The sales card of the home page's summary grid: the net amounts and what
// was paid of every stored sale (returned ones included), what the customers
// owe now, and how many sales there are, as the sales cards' controller reads
// them. Translated texts.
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
