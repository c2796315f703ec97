/*
 * Builds a framed tile with a title label above a value label, and hands the value label back
 * through the reference so that the caller can fill it.
 */
#include "banking/ui/MoneyTile.h"

#include <QLabel>
#include <QVBoxLayout>

QFrame* moneyTile(const QString& title, QLabel*& value, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("moneyCard"));
    // The selector names this one frame; a bare rule would also draw the border round the labels
    // inside.
    box->setStyleSheet(QStringLiteral("#moneyCard { background: white; border: 1px solid #E0E0E0; border-radius: 10px; }"));
    auto* v = new QVBoxLayout(box);
    v->addWidget(new QLabel(title, box));
    value = new QLabel(box);
    value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    v->addWidget(value);
    return box;
}
