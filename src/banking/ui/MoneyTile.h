#pragma once
#include <QFrame>

class QLabel;

// A white rounded tile of the money pages: a title over a bold figure.
// (A QFrame, not a QLabel: a label ignores its layout's size.)
QFrame* moneyTile(const QString& title, QLabel*& value, QWidget* parent);
