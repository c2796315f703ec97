#include "sales/ui/TillEntryRow.h"

#include "core/ShopCurrency.h"
#include "products/ui/AddProductDialog.h"
#include "sales/SalesInvoiceScreenState.h"
#include "core/TillNumbers.h"
#include "widgets/TillFields.h"
#include "widgets/SuggestionList.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QToolButton* blueButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIconSize({22, 22});
    b->setMinimumSize(40, 40);
    b->setAutoRaise(true);
    return b;
}

// A field and a button after it, under the field's label.
QWidget* withButton(const TillFields::Labelled& field, QToolButton* button, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(field.box, 1);
    row->addWidget(button, 0, Qt::AlignBottom);
    return box;
}

} // namespace

TillEntryRow::TillEntryRow(SalesInvoiceScreenState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("entryRow"));
    build();
    m_suggestions = new SuggestionList(
        Icons::Kind::ShoppingBag, 0.5, [state] { return state->productSuggestions().count(); },
        [state](int row) {
            const TillSuggestions& list = state->productSuggestions();
            if (list.isAddNew())
                return SuggestionRow{list.addNewName(), {}, true};
            const TillSuggestion* p = list.at(row);
            if (!p)
                return SuggestionRow{};
            return SuggestionRow{p->name.value_or(QString()),
                                 QStringLiteral("Code: ") + (p->code ? QString::number(*p->code) : QString())
                                     + QStringLiteral(" | Price: ") + TillNumbers::fixed(p->salePrice, 2),
                                 false};
        },
        m_product);

    connect(m_product, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editProductText(t); });
    connect(m_clear, &QAction::triggered, this, [this] { m_state->clearProduct(); });
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editPrice(t); });
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editQuantity(t); });
    connect(m_discount, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editDiscount(t); });
    connect(m_amountMode, &QToolButton::clicked, this, [this] { m_state->toggleAmountMode(); });
    connect(m_discountMode, &QToolButton::clicked, this, [this] { m_state->toggleDiscountMode(); });
    connect(m_add, &QPushButton::clicked, this, [this] { m_state->addItem(); });
    connect(m_suggestions, &SuggestionList::chosen, this, [this](int row) { m_state->chooseProductSuggestion(row); });
    connect(state, &SalesInvoiceScreenState::addProductRequested, this, &TillEntryRow::openAddProduct);

    TillFields::onKeys(
        m_product, [this] { return !m_state->productSuggestions().isEmpty() && m_state->acceptProductSuggestion(); },
        [this] {
            m_state->moveProductHighlight(-1);
            m_suggestions->scrollToHighlighted();
        },
        [this] {
            m_state->moveProductHighlight(+1);
            m_suggestions->scrollToHighlighted();
        });
    TillFields::onKeys(m_price, [this] { return m_quantity->setFocus(), true; });
    TillFields::onKeys(m_quantity, [this] { return m_discount->setFocus(), true; });
    TillFields::onKeys(m_discount, [this] { return m_add->setFocus(), true; });
    TillFields::onKeys(m_add, [this] { return m_add->click(), true; });
}

void TillEntryRow::build()
{
    auto make = [this](const QString& label, const QString& name) {
        return TillFields::make(label, name, this);
    };
    const TillFields::Labelled code = make(QStringLiteral("Code"), QStringLiteral("codeField"));
    m_code = code.edit;
    m_code->setReadOnly(true);
    m_code->setEnabled(false);
    const TillFields::Labelled product = make(QStringLiteral("Product"), QStringLiteral("productField"));
    m_product = product.edit;
    m_product->addAction(Icons::icon(Icons::Kind::ShoppingBag, Theme::muted, 18), QLineEdit::LeadingPosition);
    m_clear = m_product->addAction(Icons::icon(Icons::Kind::Close, Theme::muted, 18), QLineEdit::TrailingPosition);
    const TillFields::Labelled price = make(QStringLiteral("Unit Price"), QStringLiteral("priceField"));
    m_price = price.edit;
    m_priceLabel = price.label;
    const TillFields::Labelled unit = make(QStringLiteral("Unit"), QStringLiteral("unitField"));
    m_unit = unit.edit;
    m_unit->setReadOnly(true);
    const TillFields::Labelled quantity = make(QStringLiteral("Quantity"), QStringLiteral("quantityField"));
    m_quantity = quantity.edit;
    m_quantityLabel = quantity.label;
    m_amountMode = blueButton(QStringLiteral("amountModeButton"), this);
    const TillFields::Labelled discount = make(QStringLiteral("Discount"), QStringLiteral("discountField"));
    m_discount = discount.edit;
    m_discountMode = blueButton(QStringLiteral("discountModeButton"), this);
    const TillFields::Labelled margin = make(QStringLiteral("Margin"), QStringLiteral("marginField"));
    m_margin = margin.edit;
    m_margin->setReadOnly(true);
    m_marginBox = margin.box;
    m_add = new QPushButton(Icons::icon(Icons::Kind::Add, Qt::white, 20), QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setMinimumHeight(56);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                        " padding: 0 20px; font-weight: 600; }"
                                        " QPushButton:focus { border: 3px solid #1B5E20; }")
                             .arg(Theme::success.name()));

    m_controls = {code.box, product.box, price.box, unit.box, withButton(quantity, m_amountMode, this),
                  withButton(discount, m_discountMode, this), m_marginBox, m_add};
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(16, 12, 16, 12);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    arrange(false);
}

void TillEntryRow::arrange(bool narrow)
{
    static const int shares[] = {2, 4, 2, 2, 2, 2, 2, 0};
    for (QWidget* w : m_controls)
        m_grid->removeWidget(w);
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnStretch(c, 0);
    // Narrow: three rows (code and product; price, unit, quantity; discount, margin, Add).
    static const int narrowRow[] = {0, 0, 1, 1, 1, 2, 2, 2};
    static const int narrowCol[] = {0, 1, 0, 1, 2, 0, 1, 2};
    for (int i = 0; i < m_controls.size(); ++i) {
        const Qt::Alignment bottom = i == 7 ? Qt::AlignBottom : Qt::Alignment();
        if (narrow) {
            const int span = i == 1 ? 2 : 1;
            m_grid->addWidget(m_controls[i], narrowRow[i], narrowCol[i], 1, span, bottom);
        } else {
            m_grid->addWidget(m_controls[i], 0, i, bottom);
            m_grid->setColumnStretch(i, shares[i]);
        }
    }
    if (narrow)
        for (int c = 0; c < 3; ++c)
            m_grid->setColumnStretch(c, 1);
    m_narrow = narrow;
}

void TillEntryRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = window()->width() < 800;
    if (narrow != m_narrow)
        arrange(narrow);
}

void TillEntryRow::sync()
{
    const SalesInvoiceScreenState& s = *m_state;
    TillFields::show(m_code, s.codeText);
    TillFields::show(m_product, s.productText);
    m_clear->setVisible(!s.productText.isEmpty());
    TillFields::show(m_price, s.priceText);
    TillFields::show(m_unit, s.unitText);
    TillFields::show(m_quantity, s.quantityText);
    TillFields::show(m_discount, s.discountText);
    // A left-to-right mark keeps the sign before the figures in right-to-left languages.
    TillFields::show(m_margin, s.marginText.isEmpty() ? QString() : QChar(0x200E) + s.marginText);
    const QColor marginColor = s.isLoss ? Theme::failure : Theme::success;
    m_margin->setStyleSheet(QStringLiteral("QLineEdit { color: %1; border: 1px solid #BDBDBD; border-radius: 6px;"
                                           " padding: 0 8px; }")
                                .arg(marginColor.name()));
    m_marginBox->setVisible(s.showMargin);
    m_priceLabel->setText(s.isWeightBased ? QStringLiteral("Amount") : QStringLiteral("Unit Price"));
    m_quantityLabel->setText(!s.isWeightBased ? QStringLiteral("Quantity")
                             : s.isAmountMode ? QStringLiteral("Amount (") + shopCurrency() + QStringLiteral(")")
                                              : QStringLiteral("Weight"));
    m_amountMode->setVisible(s.isWeightBased);
    m_amountMode->setEnabled(s.canToggleAmountMode());
    m_amountMode->setIcon(Icons::icon(s.isAmountMode ? Icons::Kind::Scale : Icons::Kind::Payments, Theme::info, 22));
    m_amountMode->setToolTip(s.isAmountMode ? QStringLiteral("Switch to weight mode (Ctrl+W)")
                                            : QStringLiteral("Switch to amount mode (Ctrl+W)"));
    const bool percent = s.discountMode == DiscountMode::percent;
    m_discountMode->setIcon(percent ? Icons::icon(Icons::Kind::MoneyOff, Theme::info, 22)
                                    : Icons::icon(Icons::Kind::Payments, Theme::info, 22));
    m_discountMode->setText(percent ? QStringLiteral("%") : QString());
    m_discountMode->setToolButtonStyle(percent ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_discountMode->setToolTip(QStringLiteral("Toggle discount mode (Ctrl+D)\nCurrent: ")
                               + (percent ? QStringLiteral("Percentage") : QStringLiteral("Fixed Amount")));
    m_suggestions->refresh(s.highlightedIndex());
}

void TillEntryRow::openAddProduct(const QString& name)
{
    auto* dialog = new AddProductDialog(
        name, guarded(this, [this, name](const ProductsModel&) { m_state->productAdded(name); }), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { m_state->productDialogClosed(); });
    dialog->open();
}
