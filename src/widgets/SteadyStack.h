#pragma once
#include <QStackedWidget>

// The place of a form that shows one of several parts (the details of a
// payment method): as tall as the tallest part whichever shows, each at its
// top, so that choosing another part moves nothing around it.
class SteadyStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit SteadyStack(QWidget* parent = nullptr);

    // Adds a part (nullptr: nothing to show); its index.
    int addPart(QWidget* part);
    void showPart(int index) { setCurrentIndex(index); }
};
