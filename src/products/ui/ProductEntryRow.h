#pragma once
#include "widgets/SuggestionList.h"
#include "widgets/TillFields.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
struct ProductsModel;

// The product entry of both tills: labelled fields in a grid that the till
// lays out wide or narrow, the product search (its suggestions floating under
// the field, a clear button while there is text), Enter walking the fields
// to "Add", and the quick add of a product not found. Each till makes its
// fields in their order (the order Tab takes) and says what they do.
class ProductEntryRow : public QWidget {
    Q_OBJECT
public:
    // Where a control sits in the grid.
    struct Place {
        int row = 0;
        int column = 0;
        int columnSpan = 1;
        Qt::Alignment align = {};
    };
    // The controls' places, in their order, and the columns' stretch.
    struct Arrangement {
        QList<Place> places;
        QList<int> stretch;
    };
    // What the product search asks of the till.
    struct Search {
        std::function<int()> count;
        SuggestionModel::RowFn row;
        // Enter in the product field: true when the till took it.
        std::function<bool()> enter;
        // An arrow moved the highlight one step (-1 up, +1 down): true keeps it in view.
        std::function<bool(int)> move;
    };

    // A suggested product: its name over its code and price.
    static SuggestionRow row(const QString& name, std::optional<qint64> code, const QString& price);

    QLineEdit* productField() const { return m_product; }
    // As the product field's suggestions stand: made when first needed.
    void refreshSuggestions(int highlighted);
    QPushButton* addButton() const { return m_add; }
    SuggestionList* suggestions() const;

signals:
    void productEdited(const QString& text);
    // A suggestion tapped.
    void chosen(int row);
    void clearRequested();

protected:
    ProductEntryRow(const QString& name, int verticalSpacing, QWidget* parent);

    TillFields::Labelled makeField(const QString& label, const QString& name);
    // "Product", with its clear button.
    TillFields::Labelled productBox();
    // "Add", after the fields.
    QPushButton* makeAdd();
    // The product field's suggestions and keys.
    void search(Search search);
    // Enter in each field hands the focus to the next; Enter on the last clicks it.
    void walk(const QList<QWidget*>& chain, Qt::FocusReason reason);
    // The controls the arrangements place, in their order.
    void setControls(const QList<QWidget*>& controls) { m_controls = controls; }
    void place(const Arrangement& arrangement);
    // The quick add's dialog for a product named as typed.
    void openAddProduct(const QString& name, std::function<void(const ProductsModel&)> stored,
                        std::function<void()> closed);

private:
    QGridLayout* m_grid;
    QList<QWidget*> m_controls;
    QLineEdit* m_product = nullptr;
    QPushButton* m_add = nullptr;
    LazySuggestionList* m_suggestions = nullptr;
};
