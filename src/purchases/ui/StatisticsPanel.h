#pragma once
#include "widgets/Icons.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

class QLabel;

// A white panel of three figures side by side, each an icon in a tinted
// circle, a grey label and a bold value below it.
class StatisticsPanel : public QFrame {
    Q_OBJECT
public:
    struct Item {
        Icons::Kind icon;
        QColor color;
        QString label;
    };
    // The values are named valueName + their index.
    StatisticsPanel(const QList<Item>& items, const QString& valueName, QWidget* parent = nullptr);

    QLabel* value(int i) const { return m_values.value(i); }

private:
    QList<QLabel*> m_values;
};
