#pragma once
#include <QWidget>

#include <optional>

// The product ledger page, for one product (by item code) or for all products.
class ProductLedgerScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductLedgerScreen(std::optional<qint64> itemCode = std::nullopt, QWidget* parent = nullptr);
};
