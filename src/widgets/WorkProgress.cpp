/*
 * Runs the work on a second thread while the calling thread stays in the modal panel's event loop.
 * Progress and the end of the work come back as queued calls to the GUI thread; the wish to stop
 * goes the other way through an atomic flag, which the work has to look at itself. The panel
 * closes once the end has arrived, and the join after it makes the result ready to read without a
 * lock.
 */
#include "widgets/WorkProgress.h"

#include "widgets/WholePaths.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace WorkProgress {
namespace {

// Closes only when the work has ended: Escape and the window's close button
// ask it to stop instead, like Cancel.
class Panel : public QDialog {
public:
    std::function<void()> onStop;
    bool ended = false;
    // With onStop empty, as when no cancel text was given, Escape does nothing until the work has
    // ended.
    void reject() override
    {
        if (ended)
            QDialog::reject();
        else if (onStop)
            onStop();
    }
};

} // namespace

Outcome run(QWidget* parent, const QString& title, const QString& text, const QString& cancelText, const Work& work,
            bool* stopped)
{
    Panel panel;
    panel.setParent(parent, Qt::Dialog);
    panel.setWindowTitle(title);
    panel.setModal(true);
    auto* layout = new QVBoxLayout(&panel);
    auto* label = new QLabel(text, &panel);
    label->setWordWrap(true);
    label->setMinimumWidth(360);
    WholePaths::follow(label);
    auto* bar = new QProgressBar(&panel);
    bar->setRange(0, 0); // busy until the work says how far it is
    layout->addWidget(label);
    layout->addWidget(bar);
    std::atomic_bool stop{false};
    if (!cancelText.isEmpty()) {
        auto* buttons = new QDialogButtonBox(&panel);
        QPushButton* cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        panel.onStop = [&stop, cancel] {
            // The flag is never set back. The panel stays open until the work returns, and the
            // disabled button shows that the request was taken.
            stop = true;
            cancel->setEnabled(false);
        };
        QObject::connect(cancel, &QPushButton::clicked, &panel, [&panel] { panel.reject(); });
    }
    const QPointer<QProgressBar> shown(bar);
    const Report report = [shown](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, done, total] {
                if (!shown)
                    return;
                if (total <= 0) {
                    shown->setRange(0, 0);
                    return;
                }
                shown->setRange(0, 1000);
                // Scaled to thousandths because the bar counts in int, which byte totals can
                // exceed: 3 of 8 gives 375. The clamp covers a done beyond the total.
                shown->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
            },
            Qt::QueuedConnection);
    };
    Outcome result;
    // The thread uses locals of run by reference, so run must not return before the join.
    std::thread worker([&] {
        result = work(report, stop);
        QMetaObject::invokeMethod(&panel, [&panel] {
            panel.ended = true;
            panel.accept();
        }, Qt::QueuedConnection);
    });
    panel.exec();
    worker.join();
    if (stopped)
        *stopped = stop;
    return result;
}

} // namespace WorkProgress
