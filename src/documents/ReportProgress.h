#pragma once
#include <QFrame>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// How far a report job is, shared between its worker and its panel.
struct ReportCounters {
    std::atomic_int rows{0};
    std::atomic_int total{0};
    std::atomic_int pages{0};
    std::atomic_bool cancelled{false};
};

// The small panel a running report shows in the middle of its window's
// bottom edge: the report's name, the rows done and the pages written, and
// Cancel. It blocks nothing; the rest of the window stays in use and the
// panel keeps its place when the window's size changes. It reads the counters
// a few times a second instead of being sent every row. A report that ends
// with no page left to say how it ended says so in the panel, which then
// stays until closed.
class ReportProgress : public QFrame {
    Q_OBJECT
public:
    ReportProgress(std::shared_ptr<ReportCounters> counters, const QString& title, QWidget* window);

    // Cancel while the report runs; Close once it has ended.
    QPushButton* cancelButton() const { return m_cancel; }
    void refresh();
    // Another report was asked for meanwhile: this one says it is being written.
    void sayBusy();
    // The report has ended as the text says; the panel stays until closed.
    void ended(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();
    void place();

    std::shared_ptr<ReportCounters> m_counters;
    QLabel* m_text = nullptr;
    QLabel* m_note = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_ended = false;
};
