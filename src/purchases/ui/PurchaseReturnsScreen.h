#pragma once
#include "purchases/PurchaseListView.h"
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

    const PurchaseListView<PurchaseReturnModel>& view() const { return m_view; }
    PurchaseRowsModel<PurchaseReturnModel>* model() const { return m_model; }
    void trigger(int row, int action) override;
    void reprint(const PurchaseReturnModel& entry);

protected:
    bool sourceEmpty() const override { return m_view.sourceEmpty(); }
    void setQuery(const QString& text) override { m_view.setQuery(text); }
    QStringList statistics(bool& warn) const override;

private:
    PurchaseReturnController* m_returns;
    PurchaseReturnDetailsController* m_lines;
    PurchaseListView<PurchaseReturnModel> m_view;
    PurchaseRowsModel<PurchaseReturnModel>* m_model = nullptr;
};
