/*
 * Wraps content in a margin-free page under a bar whose Back button leaves the page through
 * Navigation.
 */
#include "widgets/BackPage.h"

#include "widgets/Icons.h"
#include "widgets/Navigation.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace BackPage {

QWidget* make(const std::function<QWidget*(QWidget* page)>& content)
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* back = new QToolButton(page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(Icons::icon(Icons::Kind::Back, Qt::black));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    // page is the connection's context, so the handler goes when the page is destroyed.
    QObject::connect(back, &QToolButton::clicked, page, [page] { Navigation::leave(page); });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 0);
    bar->addWidget(back);
    bar->addStretch();
    v->addLayout(bar);
    // content must return a widget; it takes the height left over.
    v->addWidget(content(page), 1);
    return page;
}

} // namespace BackPage
