#pragma once
#include "widgets/Icons.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QStackedLayout;
class ChangeBadge;

// The home page's "Profit Summary" card: the margins of today against
// yesterday with the change between them, and of this month and year. A tap
// anywhere on it, its frame included, opens the product ledger of all items.
// Its texts are English in every language.
class ProfitWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProfitWidget(QWidget* parent = nullptr);

    // The texts as shown: "Today", "Yesterday", "Monthly", "Yearly" amounts,
    // and the change ("25.0%") with its direction.
    QString amountText(const QString& period) const;
    QString changeText() const;
    bool changeIsUp() const;
    QString yearSubtitle() const;

protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    void redraw();
    QWidget* buildFigures();
    QWidget* amountCard(const QString& label, const QString& period, bool highlighted);
    QWidget* periodCard(const QString& period, const QString& label, Icons::Kind icon, QLabel** subtitle);

    QStackedLayout* m_stack = nullptr;
    QHash<QString, QLabel*> m_amounts;
    ChangeBadge* m_badge = nullptr;
    QLabel* m_month = nullptr;
    QLabel* m_year = nullptr;
};
