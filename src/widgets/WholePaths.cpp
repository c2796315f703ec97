/*
 * Measures the paths of a label's text in the label's own font to decide which fit its width, and
 * can repeat that at each resize.
 */
#include "widgets/WholePaths.h"

#include "core/TextRuns.h"

#include <QEvent>
#include <QLabel>

namespace WholePaths {
namespace {

class Follower : public QObject {
public:
    // Keeps the text as it was at the start, because a fitted text is made for one width and
    // cannot be fitted again. So the label needs its full text before follow is called.
    Follower(QLabel* label)
        : QObject(label)
        , m_label(label)
        , m_text(label->text())
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QString fitted = within(m_text, m_label);
            // Skips a needless setText, which would ask for another layout from within a resize.
            if (fitted != m_label->text())
                m_label->setText(fitted);
        }
        return false;
    }

private:
    QLabel* m_label;
    QString m_text;
};

} // namespace

QString within(const QString& text, QLabel* label, int width)
{
    label->ensurePolished(); // a style sheet's font
    const QFontMetrics metrics = label->fontMetrics();
    return keepPathsWhole(text, [&](const QString& path) { return metrics.horizontalAdvance(path) <= width; });
}

QString within(const QString& text, QLabel* label)
{
    return within(text, label, label->contentsRect().width());
}

void follow(QLabel* label)
{
    new Follower(label);
}

} // namespace WholePaths
