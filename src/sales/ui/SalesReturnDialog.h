#pragma once
#include "products/ProductsModel.h"
#include "sales/ReturnBooking.h"
#include "sales/TillSuggestions.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SuggestionList;

// Takes back goods of one sale and hands out others in exchange: how much of
// each sold line comes back, the exchange lines found by a product search,
// and what the booking refunds and charges. It closes with Accepted only once
// the booking (the sale's returned mark included) has committed; a refusal
// or failure shows why and leaves everything as entered.
class SalesReturnDialog : public QDialog {
    Q_OBJECT
public:
    SalesReturnDialog(const SalesModel& sale, const QList<SalesDetailsModel>& lines, QWidget* parent = nullptr);

    const ReturnBooking& booking() const { return m_booking; }
    QTableWidget* returnTable() const { return m_returns; }
    QTableWidget* exchangeTable() const { return m_exchange; }
    QLineEdit* returnField(int row) const;
    QLineEdit* searchField() const { return m_search; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* priceField() const { return m_price; }
    QLineEdit* discountField() const { return m_discount; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* processButton() const { return m_process; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* stateCaption() const { return m_caption; }
    QLabel* stateMessage() const { return m_message; }
    // Total Refund, New Items Total, Balance Due as shown.
    QStringList summaryTexts() const;
    // The products the search offers for the text in the field.
    const TillSuggestions& matches() const { return m_matches; }
    SuggestionList* suggestionList() const { return m_suggestions; }

    // What picking a product among the matches does.
    void chooseProduct(const ProductsModel& product);
    // A click on match `row`, or Enter on the highlighted one: the product
    // as the list holds it now; one gone meanwhile is not taken and the
    // matches are made again.
    void chooseMatch(int row);
    void addNewProduct();
    void removeNewItem(int index);
    void processReturn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader(const SalesModel& sale);
    QWidget* buildReturns();
    QWidget* buildExchange();
    QWidget* buildSummary();
    void searchProducts(const QString& text);
    void moveHighlight(bool down);
    // A return quantity typed: one that can't be booked as typed is
    // corrected in the field, with a message.
    void editReturnQuantity(int row, QLineEdit* field, const QString& text);
    void fillExchange();
    void calculateTotals();

    ReturnBooking m_booking;
    std::optional<ProductsModel> m_chosen;
    TillSuggestions m_matches;
    QTableWidget* m_returns = nullptr;
    QTableWidget* m_exchange = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_discount = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_cancel = nullptr;
    SuggestionList* m_suggestions = nullptr;
    QLabel* m_refund = nullptr;
    QLabel* m_newTotal = nullptr;
    QLabel* m_due = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_message = nullptr;
};
