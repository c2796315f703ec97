#include "widgets/SteadyStack.h"

#include <QVBoxLayout>

SteadyStack::SteadyStack(QWidget* parent)
    : QStackedWidget(parent)
{
}

int SteadyStack::addPart(QWidget* part)
{
    // In a page of its own: the stack measures a page by its layout, which
    // keeps a part's fixed height (a bare widget would count its size hint).
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    if (part)
        v->addWidget(part);
    v->addStretch(1);
    return addWidget(page);
}
