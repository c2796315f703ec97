/*
 * Builds the controls of a product entry and arranges them in one grid, while the subclass decides
 * what they do by passing functions. productBox() has to run before search(), which attaches the
 * suggestions and the keys to m_product. suggestions() and refreshSuggestions() in turn need
 * search() to have run. setControls() comes before place(), which can then be called again for
 * each change of layout.
 */
#include "products/ui/ProductEntryRow.h"

#include "core/Result.h"
#include "core/TillNumbers.h"
#include "products/ui/AddProductDialog.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

ProductEntryRow::ProductEntryRow(const QString& name, int verticalSpacing, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    setObjectName(name);
    m_grid->setContentsMargins(16, 12, 16, 12);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(verticalSpacing);
}

SuggestionRow ProductEntryRow::row(const QString& name, std::optional<qint64> code, const QString& price)
{
    // Code 42 and price "9.50" give "Code: 42 | Price: 9.50"; a product without a code keeps the
    // label with nothing after it.
    return {name,
            QStringLiteral("Code: ") + (code ? QString::number(*code) : QString()) + QStringLiteral(" | Price: ") + price,
            false};
}

SuggestionList* ProductEntryRow::suggestions() const
{
    return m_suggestions->list();
}

void ProductEntryRow::refreshSuggestions(int highlighted)
{
    m_suggestions->refresh(highlighted);
}

TillFields::Labelled ProductEntryRow::makeField(const QString& label, const QString& name)
{
    return TillFields::make(label, name, this);
}

TillFields::Labelled ProductEntryRow::productBox()
{
    const TillFields::Labelled product = makeField(QStringLiteral("Product"), QStringLiteral("productField"));
    m_product = product.edit;
    QAction* clear = m_product->addAction(Icons::icon(Icons::Kind::Close, Theme::muted, 18), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearProduct"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, &ProductEntryRow::clearRequested);
    // textChanged also fires when code fills the field, so the clear button follows the text.
    // productEdited hangs on textEdited instead, which reports only what the user types.
    connect(m_product, &QLineEdit::textChanged, clear, [clear](const QString& t) { clear->setVisible(!t.isEmpty()); });
    connect(m_product, &QLineEdit::textEdited, this, &ProductEntryRow::productEdited);
    return product;
}

QPushButton* ProductEntryRow::makeAdd()
{
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    return m_add;
}

void ProductEntryRow::search(Search search)
{
    m_suggestions = new LazySuggestionList(Icons::Kind::ShoppingBag, 0.5, std::move(search.count),
                                           std::move(search.row), m_product);
    connect(m_suggestions, &LazySuggestionList::chosen, this, &ProductEntryRow::chosen);
    // The handlers run long after this method has returned, so they keep their own copies of move
    // and by.
    const auto step = [this, move = search.move](int by) {
        return [this, move, by] {
            if (move(by))
                m_suggestions->scrollToHighlighted();
        };
    };
    TillFields::onKeys(m_product, std::move(search.enter), step(-1), step(+1));
}

void ProductEntryRow::walk(const QList<QWidget*>& chain, Qt::FocusReason reason)
{
    // In a chain of name, price and "Add", name leads to price and price to "Add". An empty chain
    // binds nothing, and a last widget that is no button gets no handler.
    for (int i = 0; i + 1 < chain.size(); ++i)
        TillFields::onKeys(chain[i], [to = chain[i + 1], reason] {
            to->setFocus(reason);
            return true;
        });
    if (auto* last = qobject_cast<QPushButton*>(chain.value(chain.size() - 1)))
        TillFields::onKeys(last, [last] {
            last->click();
            return true;
        });
}

void ProductEntryRow::place(const Arrangement& arrangement)
{
    for (QWidget* w : m_controls)
        m_grid->removeWidget(w);
    // The grid keeps its column count when widgets leave, so a stretch from a wider arrangement
    // would still claim width in an empty column.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    for (int i = 0; i < m_controls.size(); ++i) {
        // Places match the controls by index, so an arrangement needs at least one place per
        // control.
        const Place& p = arrangement.places.at(i);
        m_grid->addWidget(m_controls[i], p.row, p.column, 1, p.columnSpan, p.align);
    }
    for (int c = 0; c < arrangement.stretch.size(); ++c)
        m_grid->setColumnStretch(c, arrangement.stretch[c]);
}

void ProductEntryRow::openAddProduct(const QString& name, std::function<void(const ProductsModel&)> stored,
                                     std::function<void()> closed)
{
    auto* dialog = new AddProductDialog(name, guarded(this, std::move(stored)), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes after accepting and after cancelling alike. closed must hold a function,
    // because it is called unchecked.
    connect(dialog, &QDialog::finished, this, [closed = std::move(closed)] { closed(); });
    dialog->open();
}
