#include "shell/Vendaro.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

Vendaro::Vendaro(QWidget* parent)
    : QMainWindow(parent)
    , m_stack(new QStackedWidget(this))
{
    setCentralWidget(m_stack);
    setWindowTitle(QStringLiteral("DirudirEVU"));
    Navigation::setHost(this);
}

Vendaro::~Vendaro()
{
    Navigation::releaseHost(this);
}

void Vendaro::setRootPage(QWidget* page)
{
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
    if (m_stack->count() <= 1)
        return;
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    top->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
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
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    setGeometry(area);
    setMinimumSize(area.size());
    setMaximumSize(area.size());
    setWindowTitle(QStringLiteral("DirudirEVU"));
}
