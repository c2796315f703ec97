#pragma once
#include "widgets/Navigation.h"

#include <QMainWindow>
#include <QMargins>

class QLabel;
class QStackedWidget;

// The root window. Pages are pushed over one another and popped back, like the
// routes of the application: the first page is the login screen. It is the
// host of Navigation while it exists.
class Vendaro : public QMainWindow, public Navigation::Host {
    Q_OBJECT
public:
    explicit Vendaro(QWidget* parent = nullptr);
    ~Vendaro() override;

    void setRootPage(QWidget* page) override;
    void pushPage(QWidget* page) override;
    void popPage() override;
    QWidget* currentPage() const override;
    int depth() const override;
    QWidget* hostWindow() override { return this; }

    // Fixes the window, its frame included, to the work area of the screen it is on.
    void fixToWorkArea();
    // A warning that stays above every page until it is cleared (empty text).
    void setStandingNotice(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    void fitFrame();

    // Set before the stack: making it sends the window events that read them.
    bool m_fixed = false;
    QMargins m_frame;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_notice = nullptr;
};
