#pragma once
#include <QColor>
#include <QTimer>
#include <QWidget>

// A small spinning progress ring, turning while it is shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(const QColor& color, int size, QWidget* parent = nullptr);
    // A page that shows only a spinner in its centre (while its figures load).
    static QWidget* centredPage(const QColor& color, int size, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};
