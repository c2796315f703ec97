#pragma once
#include "widgets/Icons.h"

#include <QFrame>

// The frame shared by the summary cards of the home page: 16 px padding, the
// surface colour, corners rounded 16, a faint border and a soft shadow.
class DashboardCard : public QFrame {
    Q_OBJECT
public:
    explicit DashboardCard(QWidget* child, QWidget* parent = nullptr);
};

// An icon in a tinted 40 px box beside a label over its value, written with
// exactly two decimals and nothing else (1234.5 gives "1234.50").
QWidget* buildMetricRow(QWidget* context, const QColor& color, Icons::Kind icon, const QString& label, double value);
// "<count> transactions" between two divider lines; the word stays English in
// every language.
QWidget* buildTransactionsFooter(QWidget* context, int count);
QString transactionsFooterText(int count);
// The value text of a metric row.
QString metricText(double value);
