/*
 * Builds the till's entry row and keeps it in step with the sale's state object. Data runs in a
 * circle: typing or a click calls the state, and sync() copies the state's texts, labels and modes
 * back into the widgets. The handlers here never write a field themselves, so the row shows a
 * change only once sync() has run. Apart from that, resizeEvent() switches the same eight controls
 * between two grids by window width.
 */
#include "sales/ui/TillEntryRow.h"

#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "sales/SalesInvoiceScreenState.h"
#include "widgets/FieldFocus.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Sets neither colour nor picture: sync() gives the button its icon, since that depends on the
// mode.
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
    // The field takes the spare width and the button keeps its own.
    row->addWidget(field.box, 1);
    // The field's box has its label on top, so the button sits at the bottom to stand beside the
    // edit rather than halfway up label and edit.
    row->addWidget(button, 0, Qt::AlignBottom);
    return box;
}

} // namespace

// The state is kept as a plain pointer and used by the callbacks and by sync(), so it must outlive
// the row's use of it.
TillEntryRow::TillEntryRow(SalesInvoiceScreenState* state, QWidget* parent)
    : ProductEntryRow(QStringLiteral("entryRow"), 12, parent), m_state(state)
{
    // Comes first: the connections and walk() below use pointers that have no value until build()
    // sets them.
    build();
    search({[state] { return state->productSuggestions().count(); },
            [state](int row) {
                const TillSuggestions& list = state->productSuggestions();
                // The "add new" entry is built from the name alone, so the row number plays no
                // part in it.
                if (list.isAddNew())
                    return SuggestionRow{list.addNewName(), {}, true};
                const TillSuggestion* p = list.at(row);
                // at() may give null; the list then gets a blank row instead of a crash.
                if (!p)
                    return SuggestionRow{};
                // The price is a double in the suggestion and goes through Money to be written as
                // an amount; a product without a name shows an empty one.
                return ProductEntryRow::row(p->name.value_or(QString()), p->code, Money::fromDouble(p->salePrice).plain());
            },
            [state] { return !state->productSuggestions().isEmpty() && state->acceptProductSuggestion(); },
            [state](int step) {
                // Answers true whether or not the highlight moved.
                state->moveProductHighlight(step);
                return true;
            }});

    connect(this, &ProductEntryRow::productEdited, state, &SalesInvoiceScreenState::editProductText);
    connect(this, &ProductEntryRow::clearRequested, state, &SalesInvoiceScreenState::clearProduct);
    // textEdited fires for the user's typing only, not for setText(), so a text that sync() writes
    // is not sent back to the state as an edit.
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editPrice(t); });
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editQuantity(t); });
    connect(m_discount, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editDiscount(t); });
    connect(m_amountMode, &QToolButton::clicked, this, [this] { m_state->toggleAmountMode(); });
    connect(m_discountMode, &QToolButton::clicked, this, [this] { m_state->toggleDiscountMode(); });
    connect(addButton(), &QPushButton::clicked, this, [this] { m_state->addItem(); });
    connect(this, &ProductEntryRow::chosen, this, [this](int row) { m_state->chooseProductSuggestion(row); });
    // The name is captured by value because the dialog's callbacks may run after the signal's
    // argument is gone. The product passed to the first callback is ignored: the state is told the
    // name it asked for.
    connect(state, &SalesInvoiceScreenState::addProductRequested, this, [this](const QString& name) {
        openAddProduct(
            name, [this, name](const ProductsModel&) { m_state->productAdded(name); },
            [this] { m_state->productDialogClosed(); });
    });
    // Unit and Margin are read-only and Code is disabled, so Enter has no stop at them.
    walk({m_price, m_quantity, m_discount, addButton()}, Qt::OtherFocusReason);
}

// Makes the controls and hands them to the base row in the order arrange() counts them. Fields
// that sync() fills or relabels are kept as members; the rest are reached only through the layout.
void TillEntryRow::build()
{
    const TillFields::Labelled code = makeField(QStringLiteral("Code"), QStringLiteral("codeField"));
    m_code = code.edit;
    m_code->setReadOnly(true);
    // Disabled as well as read-only, so it can't take the focus; Unit is only read-only and its
    // text can still be selected.
    m_code->setEnabled(false);
    const TillFields::Labelled product = productBox();
    product.edit->addAction(Icons::icon(Icons::Kind::ShoppingBag, Theme::muted, 18), QLineEdit::LeadingPosition);
    const TillFields::Labelled price = makeField(QStringLiteral("Unit Price"), QStringLiteral("priceField"));
    m_price = price.edit;
    m_priceLabel = price.label;
    const TillFields::Labelled unit = makeField(QStringLiteral("Unit"), QStringLiteral("unitField"));
    m_unit = unit.edit;
    m_unit->setReadOnly(true);
    const TillFields::Labelled quantity = makeField(QStringLiteral("Quantity"), QStringLiteral("quantityField"));
    m_quantity = quantity.edit;
    m_quantityLabel = quantity.label;
    m_amountMode = blueButton(QStringLiteral("amountModeButton"), this);
    const TillFields::Labelled discount = makeField(QStringLiteral("Discount"), QStringLiteral("discountField"));
    m_discount = discount.edit;
    m_discountMode = blueButton(QStringLiteral("discountModeButton"), this);
    const TillFields::Labelled margin = makeField(QStringLiteral("Margin"), QStringLiteral("marginField"));
    m_margin = margin.edit;
    FieldFocus::selectsNumbers({m_price, m_quantity, m_discount});
    m_margin->setReadOnly(true);
    // The whole box is kept so that hiding the margin takes its label away too.
    m_marginBox = margin.box;
    QPushButton* add = makeAdd();
    add->setIcon(Icons::icon(Icons::Kind::Add, Qt::white, 20));
    add->setMinimumHeight(56);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                      " padding: 0 20px; font-weight: 600; }"
                                      " QPushButton:focus { border: 3px solid #1B5E20; }")
                           .arg(Theme::success.name()));

    // The order is a contract with arrange(), which goes by index: 0 code, 1 product, 2 price, 3
    // unit, 4 quantity, 5 discount, 6 margin, 7 Add.
    setControls({code.box, product.box, price.box, unit.box, withButton(quantity, m_amountMode, this),
                 withButton(discount, m_discountMode, this), m_marginBox, add});
    arrange(false);
}

// Gives each control a cell by its index, then hands the whole arrangement to the base. A control
// added to setControls() needs an entry in all three tables and a higher loop limit.
void TillEntryRow::arrange(bool narrow)
{
    // Narrow: three rows (code and product; price, unit, quantity; discount, margin, Add).
    static const int shares[] = {2, 4, 2, 2, 2, 2, 2, 0};
    // Read in pairs with narrowCol: the quantity, index 4, goes to row 1, column 2, and the
    // discount, index 5, starts row 2.
    static const int narrowRow[] = {0, 0, 1, 1, 1, 2, 2, 2};
    static const int narrowCol[] = {0, 1, 0, 1, 2, 0, 1, 2};
    Arrangement a;
    for (int i = 0; i < 8; ++i) {
        // Add has no label above it, so it is set at the bottom, level with the edits.
        const Qt::Alignment bottom = i == 7 ? Qt::AlignBottom : Qt::Alignment();
        // Only the product, index 1, spans two columns when narrow: it fills columns 1 and 2
        // beside the code. Wide, control i simply takes column i of row 0.
        a.places << (narrow ? Place{narrowRow[i], narrowCol[i], i == 1 ? 2 : 1, bottom} : Place{0, i, 1, bottom});
        if (!narrow)
            a.stretch << shares[i];
    }
    if (narrow)
        a.stretch = {1, 1, 1};
    place(a);
    m_narrow = narrow;
}

void TillEntryRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The whole window is measured, not this row: 799 is narrow, 800 is wide. Acting only on a
    // change keeps the controls from being placed anew at each resize.
    const bool narrow = window()->width() < 800;
    if (narrow != m_narrow)
        arrange(narrow);
}

// Copies everything on each call instead of tracking what changed, so it can be called after any
// change to the state.
void TillEntryRow::sync()
{
    const SalesInvoiceScreenState& s = *m_state;
    TillFields::show(m_code, s.codeText());
    TillFields::show(productField(), s.productText());
    TillFields::show(m_price, s.priceText());
    TillFields::show(m_unit, s.unitText());
    TillFields::show(m_quantity, s.quantityText());
    TillFields::show(m_discount, s.discountText());
    // A left-to-right mark keeps the sign before the figures in right-to-left languages.
    TillFields::show(m_margin, s.marginText().isEmpty() ? QString() : QChar(0x200E) + s.marginText());
    const QColor marginColor = s.isLoss() ? Theme::failure : Theme::success;
    m_margin->setStyleSheet(QStringLiteral("QLineEdit { color: %1; border: 1px solid #BDBDBD; border-radius: 6px;"
                                           " padding: 0 8px; }")
                                .arg(marginColor.name()));
    m_marginBox->setVisible(s.showMargin());
    m_priceLabel->setText(s.isWeightBased() ? QStringLiteral("Amount") : QStringLiteral("Unit Price"));
    // Goods not weighed read "Unit Price" and "Quantity"; weighed goods read "Amount" and
    // "Weight", or, in amount mode, "Amount" and "Amount (" with the shop's currency.
    m_quantityLabel->setText(!s.isWeightBased() ? QStringLiteral("Quantity")
                             : s.isAmountMode() ? QStringLiteral("Amount (") + shopCurrency() + QStringLiteral(")")
                                              : QStringLiteral("Weight"));
    m_amountMode->setVisible(s.isWeightBased());
    m_amountMode->setEnabled(s.canToggleAmountMode());
    // The icon, like the tooltip, tells where a click leads: the scale shows while an amount is
    // being typed.
    m_amountMode->setIcon(Icons::icon(s.isAmountMode() ? Icons::Kind::Scale : Icons::Kind::Payments, Theme::info, 22));
    m_amountMode->setToolTip(s.isAmountMode() ? QStringLiteral("Switch to weight mode (Ctrl+W)")
                                            : QStringLiteral("Switch to amount mode (Ctrl+W)"));
    const bool percent = s.discountMode() == DiscountMode::percent;
    // This button shows the mode in force instead. With a percentage the style is text only, so
    // "%" is seen and the icon is not.
    m_discountMode->setIcon(percent ? Icons::icon(Icons::Kind::MoneyOff, Theme::info, 22)
                                    : Icons::icon(Icons::Kind::Payments, Theme::info, 22));
    m_discountMode->setText(percent ? QStringLiteral("%") : QString());
    m_discountMode->setToolButtonStyle(percent ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_discountMode->setToolTip(QStringLiteral("Toggle discount mode (Ctrl+D)\nCurrent: ")
                               + (percent ? QStringLiteral("Percentage") : QStringLiteral("Fixed Amount")));
    // Only the highlight is passed; the rows are read through the callbacks given to search().
    refreshSuggestions(s.highlightedIndex());
}
