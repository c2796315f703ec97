#pragma once
#include "purchases/ui/PurchaseListPage.h"
#include "purchases/ui/PurchaseListRows.h"

#include <QPointer>

class PurchaseController;
class PurchaseDetailsController;
class PurchaseReturnDialog;
class QDialog;

// The recorded purchases (dashboard entry "All Purchases"): statistics,
// search, grid or table, and per purchase its reprint, its details and the
// return of its goods to the supplier.
class PurchasesScreen : public PurchaseListPage {
    Q_OBJECT
public:
    explicit PurchasesScreen(QWidget* parent = nullptr);

    PurchaseRowsModel<PurchaseModel>* model() const { return m_model; }
    void trigger(int row, int action) override;

    void reprint(const PurchaseModel& purchase);
    // Refused for a purchase returned already; else opens the return dialog,
    // and the list shows the purchase returned once it has booked.
    void showReturnDialog(const PurchaseModel& purchase);
    void openDetails(const PurchaseModel& purchase);
    // The return dialog open now (none when closed).
    PurchaseReturnDialog* returnDialog() const;

protected:
    QString secondColumn() const override;
    bool secondWarns() const override { return true; }
    void addNew() override;

private:
    PurchaseController* m_purchases;
    PurchaseDetailsController* m_details;
    PurchaseRowsModel<PurchaseModel>* m_model = nullptr;
    QPointer<QDialog> m_returnDialog;
};
