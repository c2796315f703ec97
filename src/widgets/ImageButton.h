#pragma once
#include <QPixmap>
#include <QToolButton>

// A button that shows a picture whole, as large as fits with its proportions
// kept, centred; scaled at every paint, so it follows the button's size. With
// no picture it is a plain tool button (icon and text).
class ImageButton : public QToolButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }
    // Where the picture is drawn at the current size (empty without one).
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
};
