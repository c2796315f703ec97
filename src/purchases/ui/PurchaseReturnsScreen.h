#pragma once
#include "purchases/ui/PurchaseListPage.h"
#include "purchases/ui/PurchaseListRows.h"

class PurchaseReturnController;
class PurchaseReturnDetailsController;

// The goods sent back to suppliers (dashboard entry "Purchase Returns"):
// totals, search, grid or table, and per return its reprint and its details.
class PurchaseReturnsScreen : public PurchaseListPage {
    Q_OBJECT
public:
    explicit PurchaseReturnsScreen(QWidget* parent = nullptr);

    PurchaseRowsModel<PurchaseReturnModel>* model() const { return m_model; }
    void trigger(int row, int action) override;
    void reprint(const PurchaseReturnModel& entry);

protected:
    QString secondColumn() const override;

private:
    PurchaseReturnController* m_returns;
    PurchaseReturnDetailsController* m_lines;
    PurchaseRowsModel<PurchaseReturnModel>* m_model = nullptr;
};
