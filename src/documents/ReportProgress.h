#pragma once
#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// How far a report job is, shared between its worker and its window.
struct ReportCounters {
    std::atomic_int rows{0};
    std::atomic_int total{0};
    std::atomic_int pages{0};
    std::atomic_bool cancelled{false};
};

// The window a running report shows: the pages written and the rows done,
// and Cancel. It reads the counters a few times a second instead of being
// sent every row.
class ReportProgress : public QDialog {
    Q_OBJECT
public:
    ReportProgress(std::shared_ptr<ReportCounters> counters, const QString& title, QWidget* parent);

    QPushButton* cancelButton() const { return m_cancel; }
    void refresh();

protected:
    void reject() override;

private:
    std::shared_ptr<ReportCounters> m_counters;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
