#pragma once
#include <QWidget>

class ConnectivityController;
class QVariantAnimation;
class TimeController;

// "Online" / "Offline" pill fed by the connectivity probe.
class OnlineStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit OnlineStatusWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectivityController* m_connectivity;
};

// One part of the clock: when its text changes the new text slides up into
// place while the old one slides out below, over 500 ms.
class RollingText : public QWidget {
    Q_OBJECT
public:
    explicit RollingText(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_old;
    QVariantAnimation* m_anim;
};

// Hours and minutes with flipping digits, and AM/PM.
class RollingTimeWidget : public QWidget {
    Q_OBJECT
public:
    explicit RollingTimeWidget(QWidget* parent = nullptr);
    QString text() const; // "hh:mm AP", for reading

private:
    void refresh();

    TimeController* m_time;
    RollingText* m_hour;
    RollingText* m_minute;
    class QLabel* m_period;
};
