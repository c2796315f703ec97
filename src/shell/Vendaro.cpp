/*
 * Shows one page at a time from a stacked widget, under a notice label that is hidden while its
 * text is empty. Navigation gets the window as its host at the end of construction and loses it in
 * the destructor. Pages handed over belong to the stack, and a removed one is deleted through the
 * event loop. Once fixToWorkArea has run, the size is locked to the screen, and event refits it
 * when the frame margins differ from the stored ones.
 */
#include "shell/Vendaro.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

Vendaro::Vendaro(QWidget* parent)
    : QMainWindow(parent)
    , m_stack(new QStackedWidget(this))
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_notice = new QLabel(central);
    m_notice->setObjectName(QStringLiteral("standingNotice"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->setStyleSheet(QStringLiteral("QLabel#standingNotice { background: #fff4e5; color: #7a3e00;"
                                           " border-bottom: 1px solid #f0b36b; padding: 8px 14px; }"));
    m_notice->hide();
    column->addWidget(m_notice);
    column->addWidget(m_stack, 1);
    setCentralWidget(central);
    setWindowTitle(QStringLiteral("DirudirEVU"));
    Navigation::setHost(this);
}

Vendaro::~Vendaro()
{
    Navigation::releaseHost(this);
}

void Vendaro::setRootPage(QWidget* page)
{
    // Taking a widget out of the stack doesn't delete it, hence deleteLater; the delay lets a page
    // ask for its own replacement from one of its signal handlers.
    while (m_stack->count() > 0) {
        QWidget* w = m_stack->widget(0);
        m_stack->removeWidget(w);
        w->deleteLater();
    }
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void Vendaro::pushPage(QWidget* page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void Vendaro::popPage()
{
    // The root page stays: a pop with one page left does nothing.
    if (m_stack->count() <= 1)
        return;
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    top->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
}

void Vendaro::setStandingNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

QWidget* Vendaro::currentPage() const
{
    return m_stack->currentWidget();
}

int Vendaro::depth() const
{
    return m_stack->count();
}

void Vendaro::fixToWorkArea()
{
    m_fixed = true;
    setWindowTitle(QStringLiteral("DirudirEVU"));
    fitFrame();
}

// The title bar and borders come on top of the window's own area: the whole
// frame, not just the inside, stays within the work area.
void Vendaro::fitFrame()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Stored before setGeometry, which itself causes move and resize events; event then finds
    // equal margins and doesn't refit again.
    m_frame = frame;
    // Example: a work area of 1920x1040 with margins of 8 left, right and bottom and 31 on top
    // leaves 1904x1001, placed at (8, 31) from the area's corner.
    const QSize inside = area.size().shrunkBy(frame);
    setMinimumSize(inside);
    setMaximumSize(inside);
    setGeometry(QRect(area.topLeft() + QPoint(frame.left(), frame.top()), inside));
}

bool Vendaro::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    // The window manager adds its frame after the window shows (and may change it).
    if (m_fixed && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && windowHandle() && windowHandle()->frameMargins() != m_frame)
        fitFrame();
    return done;
}
