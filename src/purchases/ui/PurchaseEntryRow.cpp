/*
 * Builds the product entry of the purchase till and ties it to the shared
 * PurchaseInvoiceScreenState. Typing, choosing and "Add" go to the state as signals, and sync()
 * writes the state's texts back into the fields. The suggestion list asks the state for its rows
 * through callbacks. arrange() places the same eight boxes in one row or in pairs, and tells the
 * state which of the two applies.
 */
#include "purchases/ui/PurchaseEntryRow.h"

#include "core/Money.h"
#include "widgets/FieldFocus.h"
#include "widgets/Theme.h"

#include <QLineEdit>
#include <QPushButton>

PurchaseEntryRow::PurchaseEntryRow(PurchaseInvoiceScreenState* state, QWidget* parent)
    : ProductEntryRow(QStringLiteral("purchaseEntryRow"), 8, parent), m_state(state)
{
    // The position in this list is the index arrange() places by: 0 is code, 1 product, 7 "Add". A
    // box added or moved here needs the same change there.
    QList<QWidget*> boxes; // the labelled fields in their order, then "Add"
    const auto labelled = [this, &boxes](const QString& label, const QString& name) {
        const TillFields::Labelled f = makeField(label, name);
        boxes << f.box;
        return f.edit;
    };
    m_code = labelled(QStringLiteral("Code"), QStringLiteral("codeField"));
    boxes << productBox().box;
    m_unit = labelled(QStringLiteral("Unit Price"), QStringLiteral("unitPriceField"));
    m_sale = labelled(QStringLiteral("Sale Price"), QStringLiteral("salePriceField"));
    m_marginValue = labelled(QStringLiteral("Margin Value"), QStringLiteral("marginValueField"));
    m_marginPercent = labelled(QStringLiteral("Margin %"), QStringLiteral("marginPercentField"));
    m_quantity = labelled(QStringLiteral("Quantity"), QStringLiteral("quantityField"));
    QPushButton* add = makeAdd();
    add->setMinimumHeight(40);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 0 18px; }"
                                      " QPushButton:focus { border: 2px solid #FFB300; }")
                           .arg(Theme::accent.name()));
    boxes << add;
    setControls(boxes);
    for (QLineEdit* readOnly : {m_code, m_marginValue, m_marginPercent})
        readOnly->setReadOnly(true);
    // Read-only alone would still let the field take focus; disabled, it is skipped.
    m_code->setEnabled(false);
    // The hint only picks the on-screen keyboard; it does not reject other characters typed.
    for (QLineEdit* number : {m_unit, m_sale, m_quantity})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    FieldFocus::selectsNumbers({m_unit, m_sale, m_quantity});

    // Four callbacks by position: the row count, the content of a row, accepting the highlighted
    // option, and moving the highlight. They read the state at each call and keep no copy of the
    // options.
    search({[state] { return state->productOptions().count(); },
            [state](int row) {
                const PurchaseOptions<ProductOption>& o = state->productOptions();
                // With no match to offer, the one row is made from the add-new text and does not
                // depend on the row number.
                if (o.isAddNew())
                    return SuggestionRow{PurchaseInvoiceScreenState::addNewPrefix + o.addNew, {}, true};
                const ProductOption* p = o.at(row);
                if (!p)
                    return SuggestionRow{};
                // A product without a purchase price shows an empty text here, not 0.
                return ProductEntryRow::row(p->name, p->code,
                                            p->purchasePrice ? Money::fromDouble(*p->purchasePrice).plain() : QString());
            },
            [this] {
                // Accepting can change the options, so whether they are empty is tested after it.
                // In the narrow arrangement the focus stays where it is.
                if (!m_state->acceptProductOption())
                    return false;
                // Options made again (their product was gone) keep the field.
                if (m_state->wide() && m_state->productOptions().isEmpty())
                    productField()->clearFocus();
                return true;
            },
            [state](int step) {
                if (!state->wide() || state->productOptions().isEmpty())
                    return false;
                state->moveProductHighlight(step);
                return true;
            }});
    connect(this, &ProductEntryRow::chosen, state, &PurchaseInvoiceScreenState::chooseProductOption);
    connect(this, &ProductEntryRow::clearRequested, state, &PurchaseInvoiceScreenState::clearProduct);
    connect(this, &ProductEntryRow::productEdited, state, &PurchaseInvoiceScreenState::editProductText);
    // textEdited fires for typing but not for setText(), so texts written by sync() do not come
    // back as edits.
    connect(m_unit, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editUnitPrice);
    connect(m_sale, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editSalePrice);
    connect(m_quantity, &QLineEdit::textEdited, state, &PurchaseInvoiceScreenState::editQuantity);
    connect(add, &QPushButton::clicked, state, &PurchaseInvoiceScreenState::addItem);
    connect(state, &PurchaseInvoiceScreenState::addProductRequested, this, [this](const QString& name) {
        openAddProduct(
            name, [this](const ProductsModel& stored) { m_state->productAdded(stored); },
            [this] { m_state->productDialogClosed(); });
    });
    // Enter walks unit price, sale price, quantity, "Add".
    walk({m_unit, m_sale, m_quantity, add}, Qt::TabFocusReason);
    // Starts wide, since 800 >= 800; the screen's resize event then brings the real width.
    arrange(kWideFrom);
}

void PurchaseEntryRow::arrange(int screenWidth)
{
    const bool wide = screenWidth >= kWideFrom;
    // A change of arrangement drops the product being entered. Going from 900 to 850 keeps it,
    // from 800 to 799 clears it.
    if (m_state->wide() != wide) {
        m_state->setWide(wide);
        m_state->clearProduct();
    }
    // Tested apart from the state's flag: m_arranged starts at -1, so the first call places the
    // boxes even if the state is already wide.
    if (m_arranged == int(wide))
        return;
    m_arranged = int(wide);
    Arrangement a;
    if (wide) {
        // Code, Product, Unit Price, Sale Price, Margin Value, Margin %, Quantity, Add.
        a.stretch = {1, 3, 1, 1, 1, 1, 1, 0};
        for (int c = 0; c < a.stretch.size(); ++c)
            a.places << Place{0, c, 1, Qt::AlignBottom};
    } else {
        // Code and product take a full row each, the other six go in pairs: i = 2 gives row 2,
        // column 0; i = 5 gives row 3, column 1; i = 7, "Add", gives row 4, column 1.
        a.places = {{0, 0, 2}, {1, 0, 2}};
        for (int i = 2; i < 8; ++i)
            a.places << Place{2 + (i - 2) / 2, (i - 2) % 2, 1, Qt::AlignBottom};
        a.stretch = {1, 1};
    }
    place(a);
}

void PurchaseEntryRow::sync()
{
    const PurchaseInvoiceScreenState& s = *m_state;
    TillFields::show(m_code, s.codeText());
    TillFields::show(productField(), s.productText());
    TillFields::show(m_unit, s.unitPriceText());
    TillFields::show(m_sale, s.salePriceText());
    TillFields::show(m_marginValue, s.marginValueText());
    TillFields::show(m_marginPercent, s.marginPercentText());
    TillFields::show(m_quantity, s.quantityText());
    refreshSuggestions(s.productOptions().highlighted);
}

// Fields outside this row, such as Supplier and Paid, give nullptr, so a caller must test the
// result.
QWidget* PurchaseEntryRow::field(PurchaseField f) const
{
    switch (f) {
    case PurchaseField::Product:
        return productField();
    case PurchaseField::UnitPrice:
        return m_unit;
    case PurchaseField::SalePrice:
        return m_sale;
    case PurchaseField::Quantity:
        return m_quantity;
    case PurchaseField::Add:
        return addButton();
    default:
        return nullptr;
    }
}
