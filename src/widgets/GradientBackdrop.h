#pragma once
#include <QGradientStops>
#include <QImage>
#include <QObject>

class QPainter;
class QWidget;

// Paints a page's background as a diagonal gradient (top-left corner to
// bottom-right corner). Each row of such a gradient is one strip of colours
// shifted along, so the page is drawn as rows cut from one strip: a gradient
// fill of a whole page through QPainter spreads over Qt's drawing thread pool,
// whose start-up delayed the first frame of the sign-in pages, and a whole
// page image would be fresh memory to fill.
class GradientBackdrop : public QObject {
public:
    // Paints behind page's own painting from now on; owned by the page.
    static void install(QWidget* page, const QGradientStops& stops);
    static void paint(QPainter& p, const QSize& size, const QGradientStops& stops);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GradientBackdrop(QWidget* page, const QGradientStops& stops);
    QGradientStops m_stops;
};
