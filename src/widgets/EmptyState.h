#pragma once
#include "widgets/Icons.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// What a page shows in place of an empty list: a large grey icon, a line and
// a hint below it, centred.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(Icons::Kind icon, const QString& line, const QString& hint, QWidget* parent = nullptr);

    // A list narrowed to nothing: the line, and a "Clear search" button
    // running clear.
    static EmptyState* noMatch(const QString& line, std::function<void()> clear);

    void setTexts(const QString& line, const QString& hint);
    // A button centred under the texts.
    void addButton(QPushButton* button);
    QLabel* lineLabel() const { return m_line; }
    QLabel* hintLabel() const { return m_hint; }

private:
    QLabel* m_line;
    QLabel* m_hint;
};
