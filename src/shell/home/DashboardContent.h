#pragma once
#include <QStringList>
#include <QWidget>

class QVBoxLayout;
class SecureLockController;

// The home page (index 0 of the screen table): welcome line, sync button, lock
// toggle, online pill and clock; the quick actions New Sale (Shift+S) and New
// Purchase (Shift+P); and, while the figures are not locked, the summary
// cards, the profit and cash cards and the two charts for a chosen period.
class DashboardContent : public QWidget {
    Q_OBJECT
public:
    explicit DashboardContent(QWidget* parent = nullptr);

    static QStringList periodOptions(); // "Yearly", "Monthly", "Today"
    QString selectedPeriod() const { return m_period; }
    void setSelectedPeriod(const QString& period);
    bool showsLockedView() const { return m_lockedView; }

    // The sale and purchase screens open over the shell as full-window pages,
    // for the roles whose menu offers them.
    void navigateToNewSale();
    void navigateToNewPurchase();
    static bool canOpenInvoices();

    // Opens the data synchronisation dialog (non-blocking).
    void openSyncDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void rebuildBody();
    QWidget* buildHeader();
    QWidget* buildQuickActions();
    QWidget* buildLockedPanel();
    QWidget* buildUnlockedBody();
    void refreshWelcome();

    SecureLockController* m_lock;
    QString m_period = QStringLiteral("Yearly");
    bool m_lockedView = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_body = nullptr;
    quint64 m_bodyAsked = 0;
    class QLabel* m_welcome = nullptr;
};
