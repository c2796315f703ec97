#pragma once
#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

// A soft shadow under a widget with square or rounded corners. The shadow is
// a blurred outline made once per size (blurred small, its straight middle
// stretched to the widget's size when drawn); the widget itself paints straight
// onto the screen, never first into an offscreen copy that is blurred at
// every repaint, so a shadowed table scrolls and a shadowed header's caret
// blinks at the cost of the widget alone.
class SoftShadow : public QGraphicsEffect {
    Q_OBJECT
public:
    struct Look {
        qreal blur = 12;       // how far the shadow fades out
        QPointF offset{0, 4};  // where it falls
        int alpha = 30;        // its darkness (0-255 of black)
        qreal radius = 0;      // the widget's corners
    };

    SoftShadow(Look look, QObject* parent = nullptr);
    // Puts the shadow on the widget (which takes it).
    static void add(QWidget* widget, Look look);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    Look m_look;
};
