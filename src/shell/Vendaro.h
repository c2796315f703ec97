#pragma once
#include <QMainWindow>

class QStackedWidget;

// The root window. Pages are pushed over one another and popped back, like the
// routes of the application: the first page is the login screen.
class Vendaro : public QMainWindow {
    Q_OBJECT
public:
    explicit Vendaro(QWidget* parent = nullptr);

    static Vendaro* instance();

    void setRootPage(QWidget* page);
    void pushPage(QWidget* page);
    void popPage();
    // Leaves a page shown over others: pops it when it is on top, or closes
    // it when it stands as a window of its own.
    static void leavePage(QWidget* page);
    QWidget* currentPage() const;
    int depth() const;

    // Fixes the window to the work area of the screen it is on.
    void fixToWorkArea();

private:
    QStackedWidget* m_stack;
};
