#include "purchases/ui/PurchaseEntryRow.h"

#include "core/TillNumbers.h"
#include "products/ui/AddProductDialog.h"
#include "widgets/SuggestionList.h"
#include "widgets/Theme.h"
#include "widgets/TillFields.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

PurchaseEntryRow::PurchaseEntryRow(PurchaseInvoiceScreenState* state, QWidget* parent)
    : QWidget(parent), m_state(state), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("purchaseEntryRow"));
    m_grid->setContentsMargins(16, 12, 16, 12);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(8);
    const auto labelled = [this](const QString& label, const QString& name) {
        const TillFields::Labelled f = TillFields::make(label, name, this);
        m_boxes << f.box;
        return f.edit;
    };
    m_code = labelled(QStringLiteral("Code"), QStringLiteral("codeField"));
    m_product = labelled(QStringLiteral("Product"), QStringLiteral("productField"));
    m_unit = labelled(QStringLiteral("Unit Price"), QStringLiteral("unitPriceField"));
    m_sale = labelled(QStringLiteral("Sale Price"), QStringLiteral("salePriceField"));
    m_marginValue = labelled(QStringLiteral("Margin Value"), QStringLiteral("marginValueField"));
    m_marginPercent = labelled(QStringLiteral("Margin %"), QStringLiteral("marginPercentField"));
    m_quantity = labelled(QStringLiteral("Quantity"), QStringLiteral("quantityField"));
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setMinimumHeight(40);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 0 18px; }"
                                        " QPushButton:focus { border: 2px solid #FFB300; }")
                             .arg(Theme::accent.name()));
    m_boxes << m_add;
    for (QLineEdit* readOnly : {m_code, m_marginValue, m_marginPercent})
        readOnly->setReadOnly(true);
    m_code->setEnabled(false);
    for (QLineEdit* number : {m_unit, m_sale, m_quantity})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QAction* clear = m_product->addAction(Icons::icon(Icons::Kind::Close, Theme::muted, 18), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearProduct"));
    connect(clear, &QAction::triggered, state, &PurchaseInvoiceScreenState::clearProduct);
    connect(m_product, &QLineEdit::textChanged, clear, [clear](const QString& t) { clear->setVisible(!t.isEmpty()); });
    clear->setVisible(false);

    m_options = new SuggestionList(
        Icons::Kind::ShoppingBag, 0.5, [state] { return state->productOptions().count(); },
        [state](int row) {
            const PurchaseOptions<ProductOption>& o = state->productOptions();
            if (o.isAddNew())
                return SuggestionRow{PurchaseInvoiceScreenState::addNewPrefix + o.addNew, {}, true};
            const ProductOption* p = o.at(row);
            if (!p)
                return SuggestionRow{};
            const QString price = p->purchasePrice ? TillNumbers::fixed(*p->purchasePrice, 2) : QString();
            return SuggestionRow{p->name,
                                 QStringLiteral("Code: ") + (p->code ? QString::number(*p->code) : QString())
                                     + QStringLiteral(" | Price: ") + price,
                                 false};
        },
        m_product);
    connect(m_options, &SuggestionList::chosen, state, &PurchaseInvoiceScreenState::chooseProductOption);

    connect(m_product, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editProductText);
    connect(m_unit, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editUnitPrice);
    connect(m_sale, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editSalePrice);
    connect(m_quantity, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editQuantity);
    connect(m_add, &QPushButton::clicked, state, &PurchaseInvoiceScreenState::addItem);
    connect(state, &PurchaseInvoiceScreenState::addProductRequested, this, &PurchaseEntryRow::openAddProduct);

    TillFields::onKeys(
        m_product,
        [this] {
            if (!m_state->acceptProductOption())
                return false;
            // Options made again (their product was gone) keep the field.
            if (m_state->wide && m_state->productOptions().isEmpty())
                m_product->clearFocus();
            return true;
        },
        [this] {
            if (!m_state->wide || m_state->productOptions().isEmpty())
                return;
            m_state->moveProductHighlight(-1);
            m_options->scrollToHighlighted();
        },
        [this] {
            if (!m_state->wide || m_state->productOptions().isEmpty())
                return;
            m_state->moveProductHighlight(+1);
            m_options->scrollToHighlighted();
        });
    // Enter walks unit price, sale price, quantity, "Add".
    const auto next = [](QWidget* to) {
        return [to] {
            to->setFocus(Qt::TabFocusReason);
            return true;
        };
    };
    TillFields::onKeys(m_unit, next(m_sale));
    TillFields::onKeys(m_sale, next(m_quantity));
    TillFields::onKeys(m_quantity, next(m_add));
    TillFields::onKeys(m_add, [this] {
        m_add->click();
        return true;
    });
    arrange(kWideFrom);
}

void PurchaseEntryRow::arrange(int screenWidth)
{
    const bool wide = screenWidth >= kWideFrom;
    if (m_state->wide != wide) {
        m_state->wide = wide;
        m_state->clearProduct();
    }
    if (m_arranged == int(wide))
        return;
    m_arranged = int(wide);
    for (QWidget* w : m_boxes)
        m_grid->removeWidget(w);
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnStretch(c, 0);
    if (wide) {
        // Code, Product, Unit Price, Sale Price, Margin Value, Margin %, Quantity, Add.
        const int stretch[] = {1, 3, 1, 1, 1, 1, 1, 0};
        for (int c = 0; c < m_boxes.size(); ++c) {
            m_grid->addWidget(m_boxes[c], 0, c, Qt::AlignBottom);
            m_grid->setColumnStretch(c, stretch[c]);
        }
        return;
    }
    m_grid->addWidget(m_boxes[0], 0, 0, 1, 2);
    m_grid->addWidget(m_boxes[1], 1, 0, 1, 2);
    for (int i = 2; i < m_boxes.size(); ++i)
        m_grid->addWidget(m_boxes[i], 2 + (i - 2) / 2, (i - 2) % 2, Qt::AlignBottom);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}

void PurchaseEntryRow::sync()
{
    const PurchaseInvoiceScreenState& s = *m_state;
    TillFields::show(m_code, s.codeText);
    TillFields::show(m_product, s.productText);
    TillFields::show(m_unit, s.unitPriceText);
    TillFields::show(m_sale, s.salePriceText);
    TillFields::show(m_marginValue, s.marginValueText);
    TillFields::show(m_marginPercent, s.marginPercentText);
    TillFields::show(m_quantity, s.quantityText);
    m_options->refresh(s.productOptions().highlighted);
}

QWidget* PurchaseEntryRow::field(PurchaseField f) const
{
    switch (f) {
    case PurchaseField::Product:
        return m_product;
    case PurchaseField::UnitPrice:
        return m_unit;
    case PurchaseField::SalePrice:
        return m_sale;
    case PurchaseField::Quantity:
        return m_quantity;
    case PurchaseField::Add:
        return m_add;
    default:
        return nullptr;
    }
}

void PurchaseEntryRow::openAddProduct(const QString& name)
{
    auto* dialog = new AddProductDialog(
        name, guarded(this, [this](const ProductsModel& stored) { m_state->productAdded(stored); }), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { m_state->productDialogClosed(); });
    dialog->open();
}
