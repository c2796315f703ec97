#pragma once
#include "products/ProductsModel.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class CardGridView;
class CatalogueBody;
class ProductFormDialog;
class ProductsController;
class ProductTableModel;
class ShareTableView;
class ViewToggle;

enum class ViewMode { grid, list };

// The catalogue page of the dashboard: the branch's products as a table or as
// cards, low-stock marks, a search, and every action on products (add, edit,
// delete, labels, ledger, template and import). It holds no product data: it
// draws a window of ProductsController's list, read a page at a time, and
// calls its operations.
class ProductsScreen : public QWidget {
    Q_OBJECT
public:
    enum Action { Ledger, Barcode, Edit, Delete };

    explicit ProductsScreen(QWidget* parent = nullptr);

    // One view choice for the whole application, kept while it runs ("list" at first).
    static ViewMode viewMode();
    static void setViewMode(ViewMode mode);

    ProductTableModel* model() const { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    // The body shown: "empty", "table" or "grid".
    QString bodyShown() const;
    ShareTableView* table() const { return m_table; }
    CardGridView* grid() const { return m_grid; }
    // Cards per row for a window of this width.
    static int gridColumns(int windowWidth);

    // The product form, for a new product or for one to edit (not blocking).
    ProductFormDialog* showAddProductDialog(const std::optional<ProductsModel>& product = std::nullopt);
    // The action of a row (or card) of the list shown, on its product.
    void triggerAction(int row, Action action);
    // The label dialog of a product (not blocking).
    QWidget* showBarcodeDialog(const ProductsModel& product);
    // Asks, then soft-deletes the product.
    void confirmDeleteProduct(const ProductsModel& product);
    void downloadTemplate();
    void importProducts();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The action on the product listed under this key, as it is stored now.
    void act(const QVariant& key, Action action);
    QWidget* buildHeader();
    void applyViewMode();
    void updateBody();

    ProductsController* m_products;
    ProductTableModel* m_model;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    CatalogueBody* m_body = nullptr;
    ShareTableView* m_table = nullptr;
    CardGridView* m_grid = nullptr;
};
