/*
 * Lays two buttons side by side and turns a press into one signal, whose flag says whether to
 * print as well. A press does not switch the buttons off: the owner has to call setBusy(true) when
 * its save starts and setBusy(false) when it ends, however it ends.
 */
#include "sales/ui/SaleInvWidget.h"

#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

// In a button's text "&&" shows as one "&"; a single one would mark a mnemonic instead.
SaleInvWidget::SaleInvWidget(QWidget* parent)
    : QWidget(parent)
    , m_save(new QPushButton(QStringLiteral("Save (Ctrl+S)"), this))
    , m_print(new QPushButton(QStringLiteral("Save && Print (Ctrl+P)"), this))
{
    setObjectName(QStringLiteral("saleInvWidget"));
    setFocusPolicy(Qt::StrongFocus);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_print->setObjectName(QStringLiteral("savePrintButton"));
    m_print->setIcon(Icons::icon(Icons::Kind::Print, Qt::white, 18));
    // %1 is the background and %2 the text colour; the disabled look is fixed, so both buttons
    // turn the same grey.
    const QString face = QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px;"
                                        " padding: 0 20px; font-weight: 600; min-height: 48px; }"
                                        " QPushButton:disabled { background: #E0E0E0; color: #9E9E9E; }");
    m_save->setStyleSheet(face.arg(QStringLiteral("#E0E0E0"), QStringLiteral("black")));
    m_print->setStyleSheet(face.arg(Theme::accent.name(), QStringLiteral("white")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(m_save, 1);
    row->addWidget(m_print, 1);
    connect(m_save, &QPushButton::clicked, this, [this] { emit saveRequested(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { emit saveRequested(true); });
}

void SaleInvWidget::setBusy(bool busy)
{
    m_save->setEnabled(!busy);
    m_print->setEnabled(!busy);
}
